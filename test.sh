#!/usr/bin/env bash
# Builds the intro twice, plainly and under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite in both builds
# (the plain one also builds the DOS PC and checks it in DOSBox); builds the
# web page once and tests it in a browser; builds the Release type with both
# compilers (the unit tests run in the second one's build); then gives the
# voice-data decoder a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_WERROR=ON -DINTRO_DOS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The intro in a web page: built once by emscripten, then driven in headless
# Chromium and checked against intro-capture of the plain build.
if command -v emcmake >/dev/null && command -v chromium >/dev/null && command -v npm >/dev/null; then
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DINTRO_WERROR=ON >/dev/null
    cmake --build build-web -j "$jobs"
    (cd tests/web && npm ci --no-audit --no-fund >/dev/null)
    timeout 600 node tests/web/browser_tests.mjs build-web/site build/run build-web/screenshots
else
    echo "skipped the browser tests: emscripten, chromium or npm is not installed"
fi

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DINTRO_WERROR=ON -DINTRO_SANITIZE=ON -DINTRO_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# Each compiler warns about other things, more so with the optimiser at
# full strength: both must build Release without a warning.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DINTRO_WERROR=ON >/dev/null
cmake --build build-release -j "$jobs"
if command -v clang++ >/dev/null 2>&1; then
    CC=clang CXX=clang++ cmake -S . -B build-release-clang -DCMAKE_BUILD_TYPE=Release \
        -DINTRO_WERROR=ON -DINTRO_BENCHMARKS=OFF >/dev/null
    cmake --build build-release-clang -j "$jobs"
    ctest --test-dir build-release-clang --output-on-failure -j "$jobs" -LE e2e
fi

if [ -x fuzz/run.sh ]; then
    fuzz/run.sh "$fuzz_seconds"
fi
