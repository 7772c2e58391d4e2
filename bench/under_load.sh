#!/usr/bin/env bash
# The real intro's pacing with the machine loaded, for each way the program's
# thread may ask to be woken on time (INTRO_WAKE, see
# platform/real/retrace_sleep.h): no requests, no timer slack, round-robin
# real-time scheduling where the host permits it, both, both with the
# window's thread real-time too, and on top of that sleeping to just before
# the retrace and spinning the rest.
#
# The intro, its X server and the load share two processors (taskset), as
# on a small machine: the load is LOAD processes that only compute, twice
# as many as the processors unless told, or, where LOAD names a build
# folder, that build's test suite run over and over (ctest -j 4), the load
# the real intro's soak met. Each choice runs RUNS times for
# SECONDS (bench/pacing.sh); the choices take turns, so that a change in the
# machine's own load falls on all of them alike. Reported per choice, summed
# over its runs: refreshes lost (the program's thread woke too late for a
# refresh), frames not shown (the window's thread came too late for a
# frame), the latest wake-up, and the processor share, as medians.
#
# Usage: bench/under_load.sh [RUN_FOLDER [RUNS [SECONDS [LOAD]]]]
#   RUN_FOLDER  the folder with intro and its data files (default build/run)
#   RUNS        runs per choice (default 3)
#   SECONDS     how long each run is measured (default 20)
#   LOAD        processes that only compute (default 4), or a build folder
# Environment: UNDER_LOAD_CPUS, the two processors (default the last two).
set -u
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
run_folder_with "${1:-$(dirname "$0")/../build/run}" intro
runs=${2:-3}
seconds=${3:-20}
load=${4:-4}
last=$(($(nproc) - 1))
cpus=${UNDER_LOAD_CPUS:-$((last > 0 ? last - 1 : 0)),$last}
bench_folder=$(cd "$(dirname "$0")" && pwd)

table=$run_folder/../bench/median_table
need taskset "$table"

make_work
load_pids=()
# shellcheck disable=SC2016 # expanded at exit
at_exit '[ "${#load_pids[@]}" -gt 0 ] && kill -- "${load_pids[@]}" 2>/dev/null'

if [ -d "$load" ]; then
    load_folder=$(cd "$load" && pwd)
    # Its own process group, so that the suite's children end with it.
    setsid taskset -c "$cpus" bash -c \
        "while :; do ctest --test-dir '$load_folder' -j 4 >/dev/null 2>&1; done" &
    load_pids+=("-$!")
    load_label="the test suite of $load_folder, over and over"
else
    for _ in $(seq "$load"); do
        taskset -c "$cpus" bash -c 'while :; do :; done' &
        load_pids+=($!)
    done
    load_label="$load processes that only compute"
fi

choices=(none slack realtime slack,realtime slack,realtime,window slack,realtime,window,spin=300)
for run in $(seq "$runs"); do
    for choice in "${choices[@]}"; do
        echo "run $run of $runs: $choice" >&2
        INTRO_WAKE=$choice taskset -c "$cpus" "$bench_folder/pacing.sh" "$run_folder" "$seconds" \
            >"$work/out" || {
            cat "$work/out" >&2
            exit 1
        }
        awk -v choice="$choice" '/^refreshes lost/ { lost = $3 }
             /^frames not shown/ { never = $4 }
             /^latest wake-up/ { late = $3 }
             /^processor share/ { share = $3 + 0 }
             /^program thread/ { program = $3 + 0 }
             END { print choice, lost, never, late, share, program }' "$work/out" >>"$work/figures"
        tail -1 "$work/figures" >&2
    done
done

echo "load: $load_label, on processors $cpus with the intro and its X server"
echo "$runs runs of $seconds s per choice; lost and not shown summed over them, the rest medians"
"$table" "$work/figures" "${choices[@]}"
