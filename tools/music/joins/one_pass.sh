#!/usr/bin/env bash
# One pass of the music's play order as the show plays it, looked at: the
# figures of music-joins, a spectrogram of the whole pass, and for each of
# the three kinds of join (block 2 into 0, 0 into 0, 1 into 1) a close
# spectrogram and, where ffmpeg is installed, the waveform of the 120 ms
# around it. Everything goes to OUT_FOLDER: pass.wav, pass.log, joins.txt
# and the pictures.
#
# Usage: one_pass.sh RUN_FOLDER OUT_FOLDER
#   RUN_FOLDER: a build's run folder, with intro-capture and its data files
#   (music-joins is looked for in its ../tools).
set -eu -o pipefail

if [ $# -ne 2 ] || [ ! -x "$1/intro-capture" ]; then
    echo "usage: $0 RUN_FOLDER OUT_FOLDER" >&2
    exit 64
fi
run_folder=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
joins=$run_folder/../tools/music-joins
command -v sox >/dev/null || {
    echo "$0: sox is needed" >&2
    exit 69
}

# A pass is 4,160 frames; the block after it ends 208 frames later, and
# with it the gap after the pass's last block.
(cd "$run_folder" && ./intro-capture --keys '\r\r\r' --frames 4375 --wav "$out/pass.wav" \
    --log "$out/pass.log" >/dev/null)
status=0
"$joins" "$run_folder/music" "$out/pass.wav" "$out/pass.log" | tee "$out/joins.txt" ||
    status=$?

sox "$out/pass.wav" -n trim 0 59.4 spectrogram -x 3000 -y 400 -z 100 -t "one pass" \
    -o "$out/pass.png"
# Where entries 1, 2 and 6 of the pass end, in seconds.
mapfile -t ends < <(awk '/block end/ { printf "%.3f\n", $5 / 1e9 }' "$out/pass.log")
for entry in 1 2 6; do
    end=${ends[$((entry - 1))]}
    from=$(awk -v end="$end" 'BEGIN { printf "%.3f", end - 0.06 }')
    sox "$out/pass.wav" -n trim "$from" 0.12 spectrogram -X 5000 -y 65 -z 100 \
        -t "the join after entry $entry, at $end s" -o "$out/join-$entry.png"
    if command -v ffmpeg >/dev/null; then
        ffmpeg -v error -y -i "$out/pass.wav" -filter_complex \
            "[0:a]atrim=start=$from:duration=0.12,asetpts=N/SR/TB,showwavespic=s=1200x300:colors=yellow:draw=full[w];color=c=0x202020:s=1200x300[b];[b][w]overlay=format=auto" \
            -frames:v 1 "$out/join-$entry-wave.png"
    fi
done
echo "the pass, its figures and pictures are in $out"
exit "$status"
