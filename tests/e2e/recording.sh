#!/usr/bin/env bash
# intro-capture's recordings end to end, checked with ffprobe and ffmpeg.
# --video: the rate, the frame count, the pixel shape, every pixel of the
# lossless kind against the PNG frames, the sound against the WAV, the web
# kind's size and look, the errors and what they leave behind, and the
# progress bar. --gif: every pixel, the delays and the loop. Given the run
# folder with intro-capture and the data files.
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"

run_folder_with "${1:-}" intro-capture
need ffmpeg ffprobe identify convert compare soxi "$figures_tool"
make_work

# The GIF: frames 100 to 300 of the show with sound, at 4:3 by default
# (640x480), every pixel the PNG frame's enlarged by the pixel under each
# one's middle (ImageMagick's -sample), each shown for one refresh of 2
# hundredths (browsers show a shorter delay as 1/10 s), and looping.
folder=$(show_folder gif)
(cd "$folder" && "$capture" --keys '\r\r\r' --frames 300 --snap 100-300 --gif show.gif \
    --png frames >/dev/null 2>"$work/err")
code=$?
[ "$code" -eq 0 ] || fail "a --gif run exits $code: $(cat "$work/err")"
[ "$(identify -format '%wx%h %W:%H\n' "$folder/show.gif" | sort -u)" = "640x480 640:480" ] ||
    fail "the GIF's frames are not all 640x480: $(identify -format '%wx%h ' "$folder/show.gif" | head -c 80)"
ffmpeg -v error -i "$folder/show.gif" -fps_mode passthrough -f rawvideo -pix_fmt rgb24 "$work/gif.rgb"
convert "$folder/frames/*.png" -sample '640x480!' -depth 8 rgb:"$work/gif_png.rgb"
cmp -s "$work/gif.rgb" "$work/gif_png.rgb" || fail "the GIF's frames differ from the PNG frames at 4:3"
# --scale gives its size as it gives the .mp4's: 5 makes blocks of 5 by 6.
(cd "$folder" && "$capture" --keys '\r\r\r' --frames 110 --snap 110 --scale 5 --gif large.gif \
    >/dev/null 2>&1) || fail "a --gif run with --scale 5 fails"
convert "$folder/frames/frame-000110.png" -sample 500% -sample '100%x120%' -depth 8 rgb:"$work/large_png.rgb"
convert "$folder/large.gif" -depth 8 rgb:"$work/large.rgb"
[ "$(identify -format '%wx%h' "$folder/large.gif")" = 1600x1200 ] &&
    cmp -s "$work/large.rgb" "$work/large_png.rgb" ||
    fail "the GIF at --scale 5 is not frame 110 in blocks of 5 by 6"
# --scale gives the PNG frames the same size, with square pixels.
(cd "$folder" && "$capture" --keys '\r\r\r' --frames 110 --snap 110 --scale 2 --png large \
    >/dev/null 2>&1) || fail "a --png run with --scale 2 fails"
convert "$folder/frames/frame-000110.png" -sample '640x480!' -depth 8 rgb:"$work/large_png.rgb"
convert "$folder/large/frame-000110.png" -depth 8 rgb:"$work/large.rgb"
[ "$(identify -format '%wx%h' "$folder/large/frame-000110.png")" = 640x480 ] &&
    identify -verbose "$folder/large/frame-000110.png" | grep -qF "png:pHYs: x_res=1, y_res=1" &&
    cmp -s "$work/large.rgb" "$work/large_png.rgb" ||
    fail "the PNG frame at --scale 2 is not frame 110 at 640x480, square pixels"
identify -format '%T\n' "$folder/show.gif" | awk '$1 != 2 { odd++ } END { exit !(NR == 201 && !odd) }' ||
    fail "the GIF's delays are not 2 hundredths each"
# At --rate 25 each frame shows for 1/25 s; at --rate 60 the GIF shows the
# frame due every 1/50 s, 2 hundredths each: frames 0, 1, 3, 4, 6, 7, 9, ...
# --no-aspect leaves those at 320x200, each the PNG frame as it is.
(cd "$folder" && "$capture" --keys n --frames 40 --rate 25 --gif slow.gif >/dev/null 2>&1 &&
    "$capture" --keys n --frames 40 --rate 60 --gif fast.gif --no-aspect --png fast >/dev/null 2>&1) ||
    fail "a --gif run at --rate 25 or 60 fails"
identify -format '%T\n' "$folder/slow.gif" | awk '$1 != 4 { odd++ } END { exit !(NR == 41 && !odd) }' ||
    fail "at --rate 25 the GIF's delays are not 4 hundredths each"
identify -format '%T\n' "$folder/fast.gif" | awk '$1 < 2 { short++ } END { exit !(NR == 34 && !short) }' ||
    fail "at --rate 60 the GIF has $(identify "$folder/fast.gif" | wc -l) frames or delays under 2/100 s"
ffmpeg -v error -i "$folder/fast.gif" -fps_mode passthrough -f rawvideo -pix_fmt rgb24 "$work/fast.rgb"
for k in $(seq 0 33); do
    shown=$(((2 * k + 1) * 60 / 100))
    ffmpeg -v error -i "$(printf '%s/fast/frame-%06d.png' "$folder" "$shown")" -f rawvideo \
        -pix_fmt rgb24 -
done >"$work/fast_png.rgb"
cmp -s "$work/fast.rgb" "$work/fast_png.rgb" ||
    fail "at --rate 60 the GIF's frames are not the ones the schedule shows every 1/50 s"
identify -verbose "$folder/show.gif[0]" | grep -q "Iterations: 0" || fail "the GIF does not loop"
[ "$(identify -format '%wx%h\n' "$folder/fast.gif" | sort -u)" = 320x200 ] ||
    fail "with --no-aspect the GIF is not 320x200"
for refused in "--no-aspect --png none" "--scale 2 --wav none" "--scale 2 --no-aspect --gif none.gif" \
    "--no-aspect=yes --gif none.gif"; do
    # shellcheck disable=SC2086 # the options, one word each
    (cd "$folder" && "$capture" --keys n $refused >/dev/null 2>"$work/err")
    code=$?
    [ "$code" -eq 64 ] && [ ! -e "$folder/none" ] && [ ! -e "$folder/none.gif" ] ||
        fail "intro-capture $refused exits $code, not 64: $(head -1 "$work/err")"
done
(cd "$folder" && "$capture" --keys n --frames 5 --gif missing/show.gif >/dev/null 2>"$work/err")
code=$?
[ "$code" -eq 73 ] || fail "a GIF that cannot be written exits $code, not 73"
(cd "$folder" && "$capture" --keys n --frames 5 --snap 50 --gif none.gif >/dev/null 2>"$work/err")
code=$?
[ "$code" -eq 73 ] && [ ! -e "$folder/none.gif" ] ||
    fail "a GIF of no frames exits $code and leaves $(ls "$folder" | grep none)"

if "$capture" --video "$work/probe.mkv" --keys n 2>&1 | grep -q "not built in"; then
    leave_out "--video: built without the ffmpeg libraries"
    finish "intro-capture --gif"
fi

# One field of one stream, as ffprobe reports it.
probe() {
    ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1" | head -1
}

# Whether frame N of a lossy VIDEO is the PNG frame widened to SIZE without
# smoothing, as the encoder leaves it: over 31 dB PSNR, the figure in $psnr.
sharply_larger() {
    local video=$1 frame=$2 png=$3 size=$4
    ffmpeg -v error -i "$video" -vf "select=eq(n\\,$frame)" -frames:v 1 "$work/shown-$frame.png"
    convert "$png" -filter point -resize "$size!" "$work/wanted-$frame.png"
    psnr=$(compare -metric PSNR "$work/shown-$frame.png" "$work/wanted-$frame.png" null: 2>&1)
    figures above "$psnr" 31
}

# The display's rate, 25,175,000 / 359,200 in lowest terms.
rate=$(figures rate-fraction)

# The lossless kind: 200 frames of the show with sound.
folder=$(show_folder lossless)
(cd "$folder" && "$capture" --keys '\r\r\r' --frames 200 --video show.mkv --png frames \
    --wav show.wav --log driver.log >/dev/null 2>"$work/err")
code=$?
[ "$code" -eq 0 ] || fail "an .mkv run exits $code: $(cat "$work/err")"
video="$folder/show.mkv"
[ "$(probe "$video" v stream=codec_name)" = ffv1 ] || fail ".mkv video is not FFV1"
[ "$(probe "$video" v stream=width),$(probe "$video" v stream=height)" = "320,200" ] ||
    fail ".mkv is not 320x200"
[ "$(probe "$video" v stream=sample_aspect_ratio)" = "5:6" ] || fail ".mkv pixels are not 5:6"
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames \
    -of default=nw=1:nk=1 "$video")
[ "$frames" = 201 ] || fail ".mkv of --frames 200 has $frames frames, not 201"
# Matroska keeps times in milliseconds and a frame's length in nanoseconds,
# so the rate it reports is 1e9/14268123; every frame still starts within
# half a millisecond of k refreshes.
reported=$(probe "$video" v stream=r_frame_rate)
figures same-rate "$reported" || fail ".mkv reports the rate $reported, not $rate"
ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 "$video" |
    figures frame-times 201 vga || fail ".mkv frames are off their refreshes"

# Every pixel of every frame is the PNG frame's.
ffmpeg -v error -i "$video" -map 0:v -f rawvideo -pix_fmt rgb24 "$work/video.rgb"
ffmpeg -v error -start_number 0 -i "$folder/frames/frame-%06d.png" -f rawvideo -pix_fmt rgb24 \
    "$work/png.rgb"
cmp -s "$work/video.rgb" "$work/png.rgb" || fail ".mkv frames differ from the PNG frames"

# The sound is the WAV's from the same instant, sample for sample, to the
# end of the last frame, silent once the driver has stopped.
wav_rate=$(soxi -r "$folder/show.wav")
[ "$(probe "$video" a stream=codec_name)" = flac ] || fail ".mkv sound is not FLAC"
[ "$(probe "$video" a stream=sample_rate)" = "$wav_rate" ] || fail ".mkv sound is not at $wav_rate Hz"
[ "$(probe "$video" a stream=start_time)" = "0.000000" ] || fail ".mkv sound does not start at 0"
ffmpeg -v error -i "$video" -map 0:a -f s16le "$work/video.raw"
ffmpeg -v error -i "$folder/show.wav" -f s16le "$work/wav.raw"
samples=$(($(stat -c %s "$work/video.raw") / 2))
expected=$(figures refresh-tick 201 "$wav_rate")
[ "$samples" -eq "$expected" ] || fail ".mkv has $samples samples, not the $expected of 201 frames"
wav_bytes=$(stat -c %s "$work/wav.raw")
cmp -s -n "$wav_bytes" "$work/video.raw" "$work/wav.raw" || fail ".mkv sound differs from the WAV"
[ "$(tail -c +$((wav_bytes + 1)) "$work/video.raw" | tr -d '\0' | wc -c)" -eq 0 ] ||
    fail ".mkv sound is not silent after the driver stopped"
# The first block is heard from the frame whose pass started it.
started=$(awk '$3 == "function" && $4 == 6 { print $2; exit }' "$folder/driver.log")
first=$(figures first-sound "$work/video.raw")
heard_in=$(figures refresh-of-tick "$first" "$wav_rate")
[ -n "$started" ] && [ "$heard_in" -eq $((started + 1)) ] ||
    fail "the first block starts in pass $((started + 1)) but is heard in frame $heard_in"

# The web kind at --scale 2: H.264 at 640x480, square pixels, the exact rate.
folder=$(show_folder web)
(cd "$folder" && "$capture" --keys '\r\r\r' --frames 100 --scale 2 --video show.mp4 \
    --png frames --snap 100 >/dev/null 2>"$work/err")
code=$?
[ "$code" -eq 0 ] || fail "an .mp4 run exits $code: $(cat "$work/err")"
video="$folder/show.mp4"
shape="$(probe "$video" v stream=codec_name) $(probe "$video" v stream=pix_fmt)"
shape="$shape $(probe "$video" v stream=width)x$(probe "$video" v stream=height)"
shape="$shape $(probe "$video" v stream=sample_aspect_ratio) $(probe "$video" v stream=r_frame_rate)"
[ "$shape" = "h264 yuv420p 640x480 1:1 $rate" ] || fail ".mp4 is '$shape'"
frames=$(probe "$video" v stream=nb_frames)
[ "$frames" = 101 ] || fail ".mp4 of --frames 100 has $frames frames, not 101"
[ "$(probe "$video" a stream=codec_name)" = aac ] || fail ".mp4 sound is not AAC"
audio_start=$(probe "$video" a stream=start_time)
audio_length=$(probe "$video" a stream=duration)
[ "$audio_start" = 0.000000 ] && figures near "$audio_length" "$(figures refresh-seconds 101)" 0.03 ||
    fail ".mp4 sound runs from $audio_start for $audio_length s, not the video's time"
# The last frame, sharp-edged: the PNG frame widened without smoothing looks
# the same through the lossy encoder.
sharply_larger "$video" 100 "$folder/frames/frame-000100.png" 640x480 ||
    fail ".mp4's last frame is not the PNG frame made sharply larger (PSNR $psnr dB)"

# At --rate 60: exactly 60 frames a second, frame k the show's frame k
# (the lossless kind against the PNG frames at 70.086 Hz, pixel for pixel),
# and the sound as long as the frames.
folder=$(show_folder rate)
(cd "$folder" && "$capture" --keys '\r\r\r' --frames 300 --png frames >/dev/null &&
    "$capture" --keys '\r\r\r' --frames 300 --rate 60 --video show.mkv >/dev/null &&
    "$capture" --keys '\r\r\r' --frames 300 --rate 60 --video show.mp4 >/dev/null) ||
    fail "a --rate 60 video fails"
video="$folder/show.mp4"
[ "$(probe "$video" v stream=r_frame_rate) $(probe "$video" v stream=avg_frame_rate)" = "60/1 60/1" ] ||
    fail "the .mp4 at --rate 60 is at $(probe "$video" v stream=r_frame_rate) fps, not 60/1"
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames \
    -of default=nw=1:nk=1 "$video")
[ "$frames" = 301 ] || fail "the .mp4 at --rate 60 of --frames 300 has $frames frames, not 301"
ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 "$video" |
    figures frame-times 301 60 ||
    fail "the .mp4 at --rate 60 has frames off their 1/60 s"
audio_length=$(probe "$video" a stream=duration)
figures near "$audio_length" "$(figures refresh-seconds 301 60)" 0.03 ||
    fail "the .mp4 at --rate 60 has $audio_length s of sound, not the frames' $((301 / 60)) s"
sharply_larger "$video" 300 "$folder/frames/frame-000300.png" 1280x960 ||
    fail "the .mp4's frame 300 at --rate 60 is not the show's frame 300 (PSNR $psnr dB)"
ffmpeg -v error -i "$folder/show.mkv" -map 0:v -f rawvideo -pix_fmt rgb24 "$work/rate.rgb"
ffmpeg -v error -start_number 0 -i "$folder/frames/frame-%06d.png" -f rawvideo -pix_fmt rgb24 \
    "$work/rate_png.rgb"
cmp -s "$work/rate.rgb" "$work/rate_png.rgb" ||
    fail "the .mkv's frames at --rate 60 are not the show's frames"

# Without --frames, a video covers one pass of the music's order, and is as
# long without sound as with it.
folder=$(show_folder one_pass)
(cd "$folder" && "$capture" --keys '\r\r\r' --video sound.mkv >/dev/null &&
    "$capture" --keys n --video silent.mkv >/dev/null) || fail "a default-length video fails"
with_sound=$(ffprobe -v error -count_frames -select_streams v -show_entries \
    stream=nb_read_frames -of default=nw=1:nk=1 "$folder/sound.mkv")
without=$(ffprobe -v error -count_frames -select_streams v -show_entries \
    stream=nb_read_frames -of default=nw=1:nk=1 "$folder/silent.mkv")
figures near "$(figures refresh-seconds "$with_sound")" 59.4 0.2 ||
    fail "one pass of the music is $with_sound frames"
[ "$with_sound" = "$without" ] || fail "one pass is $with_sound frames with sound, $without without"

# Errors: one line, the exit code, and nothing left under the final name
# or under a temporary one.
folder=$(show_folder errors)
errors=(
    "64 --video show.avi"
    "64 --video show"
    "64 --scale 2 --video show.mkv"
    "64 --scale 0 --video show.mp4"
    "73 --video missing/show.mkv"
    "64 --rate 0 --video show.mp4"
    "64 --rate -60 --video show.mp4"
    "64 --rate NaN --video show.mp4"
    "64 --rate 1000 --video show.mp4"
    "64 --rate fast --video show.mp4"
    "64 --rate display --video show.mp4"
)
for error in "${errors[@]}"; do
    wanted=${error%% *}
    options=${error#* }
    # shellcheck disable=SC2086
    (cd "$folder" && "$capture" --keys n --frames 5 $options >/dev/null 2>"$work/err")
    code=$?
    [ "$code" -eq "$wanted" ] || fail "'$options' exits $code, not $wanted"
    grep -q "^intro-capture: " "$work/err" || fail "'$options' gives no reason"
done
# A program that stops before its show leaves no video and no GIF.
mkdir -p "$work/empty"
(cd "$work/empty" && "$capture" --keys n --video show.mkv --gif show.gif >/dev/null 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "a show folder without data files exits $code, not the program's 1"
[ -z "$(ls -A "$work/empty")" ] || fail "a program that never showed leaves $(ls -A "$work/empty")"
# A write that fails part of the way through: the file size limit reached.
(cd "$folder" && ulimit -f 200 && trap '' XFSZ &&
    "$capture" --keys '\r\r\r' --frames 400 --video show.mkv >/dev/null 2>"$work/err")
code=$?
[ "$code" -eq 73 ] || fail "a video past the size limit exits $code, not 73"
[ "$(grep -c . "$work/err")" -eq 1 ] || fail "a failed write says more than one line"
leftovers=$(cd "$folder" && ls -A | grep -v -e intro6.dat -e CT-VOICE.DRV -e music)
[ -z "$leftovers" ] || fail "failed videos left files behind: $leftovers"

# The progress bar: on a terminal it ends at the whole count; on a pipe or a
# file nothing is said.
folder=$(show_folder progress)
(cd "$folder" && "$capture" --keys n --frames 300 --video quiet.mkv >/dev/null 2>"$work/err")
[ "$(cat "$work/err")" = "wrote quiet.mkv: 4.3 s, 320x200 with 5:6 pixels, 70.086 fps, FFV1 + FLAC" ] ||
    fail "a capture to a file says more than what it wrote on standard error: $(head -2 "$work/err")"
if command -v script >/dev/null; then
    (cd "$folder" && script -qec "'$capture' --keys n --frames 300 --video bar.mkv >/dev/null" \
        /dev/null >"$work/terminal" 2>&1)
    grep -q "301/301 frames, 0:04.3 of show, .*x real time" "$work/terminal" ||
        fail "no progress bar on a terminal: $(tr '\r' '\n' <"$work/terminal" | tail -1)"
else
    leave_out "the progress bar on a terminal: script is not installed"
fi

finish "intro-capture --video and --gif"
