#!/usr/bin/env bash
# Builds the intro twice, plainly and under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite in both builds,
# then gives the voice-data decoder a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DINTRO_WERROR=ON -DINTRO_SANITIZE=ON -DINTRO_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

if [ -x fuzz/run.sh ]; then
    fuzz/run.sh "$fuzz_seconds"
fi
