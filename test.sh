#!/usr/bin/env bash
# Builds the intro twice, plainly and under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the test suite in both builds (the
# plain one also builds the DOS PC and checks it in DOSBox); builds the web
# page once and tests it in a browser; builds the Release type with both
# compilers (the unit tests run in the second one's build); then gives the
# voice-data decoder a short fuzzing run.
#
# Every tool the tests need is in deps/test.txt and the lists it includes
# (build brings the rest), so here a test that skips for want of one fails
# the run, as does a suite that cannot start.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}

# The tests that may show as skipped here, each with the reason it may;
# CI runs as root.
if [ "$(id -u)" -eq 0 ]; then
    allowed_skips=(
        # Runs only as a user other than root: the superuser reads every
        # file, so a file that may not be read cannot be made for it.
        DosFiles.AFileThatMayNotBeReadIsAccessDenied
    )
else
    allowed_skips=(
        # Some of their cases run only as root, who may make a full device
        # of the tests' own (mknod) and mount in a private namespace.
        e2e.capture
        e2e.faults_window
    )
fi

fail() {
    echo "test.sh: $*" >&2
    exit 1
}

require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 ||
            fail "$tool is not installed (deps/install.sh build test installs it)"
    done
}

# ctest in a build folder, with the given selection; fails on a failed test
# and on a skipped one that is not allowed to skip.
run_tests() {
    local build=$1 name skipped=()
    shift
    ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" | tee "$build/ctest.log"
    while read -r name; do
        [[ " ${allowed_skips[*]} " == *" $name "* ]] || skipped+=("$name")
    done < <(sed -n 's/^[[:space:]]*[0-9]\+ - \(.*\) (Skipped)$/\1/p' "$build/ctest.log")
    if [ ${#skipped[@]} -gt 0 ]; then
        fail "skipped in $build, each saying why with ctest --test-dir $build -V -R NAME:" \
            "${skipped[*]}"
    fi
}

# The plain build is the one a user makes, so it runs what the program does
# at its own speed: the unit tests, the whole runs (the golden run, the
# recordings, the window, its sound and screenshots, the install) and the
# DOS PC in DOSBox and the Windows PC under Wine, which only this build
# makes; its run folder is also the reference for the browser checks. The
# real PC's fault tables are left to the sanitizer build below, which runs
# them once.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_WERROR=ON -DINTRO_DOS=ON \
    -DINTRO_WINDOWS=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$jobs"
run_tests build -LE faults

# The intro in a web page: built once by emscripten, then driven in headless
# Chromium and checked against intro-capture of the plain build.
require emcmake chromium npm
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DINTRO_WERROR=ON >/dev/null
cmake --build build-web -j "$jobs"
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
timeout 600 node tests/web/browser_tests.mjs build-web/site build/run build-web/screenshots

# Under the sanitizers, everything: a memory or undefined-behaviour fault
# shows only here. The fault tables run in this build alone: they drive the
# program down its rare paths (signals, a lost display, damaged data files,
# hostile input), where such a fault would hide, and what they check beyond
# it (the exit code and message, the terminal put back, no core, nothing
# left behind) does not hang on the optimiser.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DINTRO_WERROR=ON -DINTRO_SANITIZE=ON \
    -DBUILD_TESTING=ON -DINTRO_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
run_tests build-sanitize

# Each compiler warns about other things, more so with the optimiser at
# full strength: both must build Release without a warning. The unit tests
# run again in the second compiler's code.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DINTRO_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build-release -j "$jobs"
require clang++
CC=clang CXX=clang++ cmake -S . -B build-release-clang -DCMAKE_BUILD_TYPE=Release \
    -DINTRO_WERROR=ON -DBUILD_TESTING=ON -DINTRO_BENCHMARKS=OFF >/dev/null
cmake --build build-release-clang -j "$jobs"
run_tests build-release-clang -LE e2e

# The voice-data decoder reads a file that may come from anywhere: a minute
# of fuzzing, in a clang build of its own, looks for input it mishandles.
fuzz/run.sh "$fuzz_seconds"
