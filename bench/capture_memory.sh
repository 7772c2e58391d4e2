#!/usr/bin/env bash
# How much memory intro-capture takes as the show grows longer: its peak
# resident set (VmHWM) for a short and a long show, with the music and
# without, recording nothing beside, with the sound and the driver's log
# written as they come, and as a lossless video. A capture that holds
# nothing it has written takes the same at every length.
#
# Usage: bench/capture_memory.sh [RUN_FOLDER [SHORT LONG [VIDEO_SHORT VIDEO_LONG]]]
#   RUN_FOLDER   the folder with intro-capture and its data files (default
#                build/run beside bench/)
#   SHORT LONG   the show's lengths in frames (default 20000 and 2000000)
#   VIDEO_SHORT VIDEO_LONG
#                the video's lengths in frames (default 20000 and 100000;
#                a video takes about 2 ms a frame)
set -u
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
run_folder_with "${1:-$(dirname "$0")/../build/run}" intro-capture
short=${2:-20000}
long=${3:-2000000}
video_short=${4:-20000}
video_long=${5:-100000}
capture="$run_folder/intro-capture"

make_work
cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$run_folder/music" "$work/"
cd "$work" || exit 1

# The peak resident set of one run in KiB, read from the kernel as the
# process ends; the files it wrote are removed.
peak_kib() {
    "$capture" "$@" >/dev/null 2>"$work/err" &
    local pid=$! peak=0 now
    while kill -0 "$pid" 2>/dev/null; do
        now=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
        [ -n "$now" ] && peak=$now
        sleep 0.05
    done
    wait "$pid" || {
        echo "failed ($?): intro-capture $* $(head -1 "$work/err")" >&2
        return 1
    }
    rm -f show.*
    echo "$peak"
}

row() {
    local name=$1 frames=$2
    shift 2
    printf '%-34s %9s frames %9s KiB\n' "$name" "$frames" "$(peak_kib --frames "$frames" "$@")"
}

echo "intro-capture's peak resident set (VmHWM)"
for frames in "$short" "$long"; do
    for sound in with without; do
        keys='\r\r\r'
        [ "$sound" = without ] && keys=n
        row "$sound sound, nothing recorded" "$frames" --keys "$keys"
        row "$sound sound, --wav and --log" "$frames" --keys "$keys" --wav show.wav --log show.log
    done
done
for frames in "$video_short" "$video_long"; do
    row "with sound, --video .mkv" "$frames" --keys '\r\r\r' --video show.mkv
    row "without sound, --video .mkv" "$frames" --keys n --video show.mkv
done
