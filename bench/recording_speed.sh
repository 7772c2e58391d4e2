#!/usr/bin/env bash
# How fast intro-capture records the show, as a multiple of real time: a
# show of SECONDS with its music as .mkv and as .mp4 at the default scale,
# each on one core and on all the cores it may use, and as a GIF and without
# any recording beside. Each figure is the median wall time of RUNS runs.
#
# Usage: bench/recording_speed.sh [RUN_FOLDER [RUNS [SECONDS]]]
#   RUN_FOLDER  the folder with intro-capture and its data files (default
#               build/run beside bench/; use a Release build)
#   RUNS        runs per figure (default 3)
#   SECONDS     the show's length (default 120)
set -u
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
run_folder_with "${1:-$(dirname "$0")/../build/run}" intro-capture
runs=${2:-3}
seconds=${3:-120}
need "$figures_tool"
# The show's frames in that time: the refresh under way at its end.
frames=$(figures refresh-of-tick "$seconds" 1)

make_work
cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$run_folder/music" "$work/"
cd "$work" || exit 1

# The first core this process may run on.
one_core=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')

# Median wall seconds of RUNS runs of the command.
median_seconds() {
    local times=()
    for _ in $(seq "$runs"); do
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

report() {
    local name=$1 time=$2
    awk -v n="$name" -v t="$time" -v s="$seconds" \
        'BEGIN { printf "%-34s %9.2f s %8.1f times real time\n", n, t, s / t }'
}

echo "intro-capture, $seconds s of show ($frames frames) with sound, median of $runs runs"
keys=(--keys '\r\r\r' --frames "$frames")
report "no recording" "$(median_seconds "$capture" "${keys[@]}")"
for kind in mkv mp4; do
    report ".$kind, one core" "$(median_seconds taskset -c "$one_core" "$capture" "${keys[@]}" \
        --video "show.$kind")"
    report ".$kind, all cores ($(nproc))" "$(median_seconds "$capture" "${keys[@]}" \
        --video "show.$kind")"
    echo "    file: $(du -k "show.$kind" | cut -f1) KiB"
done
report ".gif of every frame, one core" "$(median_seconds taskset -c "$one_core" "$capture" \
    "${keys[@]}" --gif show.gif)"
echo "    file: $(du -k show.gif | cut -f1) KiB"
