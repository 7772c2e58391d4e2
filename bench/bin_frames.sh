#!/usr/bin/env bash
# What writing raw frames costs intro-capture: FRAMES frames of the show with
# every one written by --bin, against a bare run of the same frames that
# writes nothing. Each figure is the median wall time of RUNS runs; the
# frames are removed between runs.
#
# Usage: bench/bin_frames.sh [RUN_FOLDER [RUNS [FRAMES [CAPTURE]]]]
#   RUN_FOLDER  the folder with intro-capture and its data files (default
#               build/run beside bench/)
#   RUNS        runs per figure (default 3)
#   FRAMES      the show's length in frames (default 34000)
#   CAPTURE     another intro-capture to time over the same data files, such
#               as an earlier build's (default RUN_FOLDER's)
set -u
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
run_folder_with "${1:-$(dirname "$0")/../build/run}" intro-capture
runs=${2:-3}
frames=${3:-34000}
capture=${4:-$run_folder/intro-capture}

make_work
cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$run_folder/music" "$work/"
cd "$work" || exit 1

# Median wall seconds of RUNS runs of the command.
median_seconds() {
    local times=()
    for _ in $(seq "$runs"); do
        rm -rf frames
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || {
            echo "failed: $*" >&2
            return 1
        }
        end=$(date +%s.%N)
        times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

keys=(--keys '\r\r\r' --frames "$frames")
bare=$(median_seconds "$capture" "${keys[@]}") || exit 1
bin=$(median_seconds "$capture" "${keys[@]}" --bin frames) || exit 1
echo "intro-capture, $frames frames with sound, median of $runs runs: $capture"
awk -v b="$bare" -v w="$bin" -v f="$frames" 'BEGIN {
    printf "%-28s %8.2f s\n", "bare run", b
    printf "%-28s %8.2f s %8.1f us a frame written\n", "--bin, every frame", w, (w - b) * 1e6 / f
}'
