#!/usr/bin/env bash
# How evenly the scroll text moves, in pixels per host refresh, over 10 s of
# the show: the mean step and the count of steps that differ from the most
# common one. The text moves 2 px a refresh of the show, so a host refresh
# that shows one refresh of the show moves it 2 px, one that shows the same
# refresh again 0, one that passes one by 4.
#
#   window  the real intro under Xvfb, whose presents follow the program's
#           retraces: at --rate 60 each retrace is a host refresh; at vga
#           the retraces (INTRO_PACING_LOG) are sampled by a 60 Hz
#           presenting clock, as a 60 Hz display shows them.
#   page    the page in headless Chromium, its animation frames measured
#           first: what each frame painted (the test hook's paintSteps), at
#           the default and at ?rate=60.
#   video   the .mp4 at --rate 60, and the default one re-timed to 60 fps as
#           a site does (ffmpeg's fps filter): the text's shift between
#           frames found in the decoded pictures.
#
# Usage: bench/smoothness.sh [RUN_FOLDER [SITE_FOLDER]]
#   RUN_FOLDER   intro, intro-capture and the data files (default build/run)
#   SITE_FOLDER  the web build's site (default build-web/site; skipped when
#                it is not there)
set -u
cd "$(dirname "$0")/.."
run_folder=$(cd "${1:-build/run}" && pwd)
site_folder=${2:-build-web/site}

# shellcheck source=SCRIPTDIR/../tests/harness.sh
source tests/harness.sh
need Xvfb tmux xdotool ffmpeg

make_work
socket="intro-smooth-$$"

# Steps in px, one a line, to "mean M px, K irregular of N".
summary() {
    awk '{ n++; sum += $1; count[$1]++ }
        END {
            for (s in count) if (count[s] > best) { best = count[s]; mode = s }
            printf "mean %.3f px, %d irregular of %d (the usual step %d px)\n", sum / n, n - best, n, mode
        }'
}

# --- The window: 12 s of show, the first 10 s after the first second.
start_private_xvfb 1280x1024x24 /dev/null
window_run() {
    local log="$work/retraces-$1.log"
    tmux -L "$socket" kill-server >/dev/null 2>&1
    tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
        "cd '$run_folder' && DISPLAY=$display INTRO_PACING_LOG='$log' \
            INTRO_PRESENTER_LOG='$work/presenter-$1.log' ./intro --rate $1; sleep 600"
    answer_no_to_the_show >/dev/null || give_up "no window"
    sleep 12
    keys q
    sleep 1
    if [ "$1" = 60 ]; then
        # Each retrace is presented as it comes, one a host refresh: a
        # retrace lost to the host holds a frame (0 px after it). A frame
        # the window never showed doubles a step; the presenter's log
        # counts those.
        awk 'NR > 61 && NR <= 661 {
                whole = int(($1 - previous) / (1e9 / 60) + 0.5)
                for (k = 1; k < whole; k++) print 0
                print 2
            }
            { previous = $1 }' "$log" >"$work/steps-$1"
    else
        # A host refresh every 1/60 s from a second after the first
        # retrace, each showing the retraces up to half a refresh into it.
        awk '{ t[n++] = $1 }
            END {
                period = 1e9 / 60; j = 0; last = -1
                for (i = 0; i <= 600; i++) {
                    tick = t[0] + 1e9 + (i + 0.5) * period
                    while (j < n && t[j] <= tick) j++
                    if (last >= 0) print 2 * (j - last)
                    last = j
                }
            }' "$log" >"$work/steps-$1"
    fi
    echo "window, --rate $1: $(summary <"$work/steps-$1"); $(tr '\n' ' ' <"$work/presenter-$1.log")"
}
window_run 60
window_run vga

# --- The page, where it was built.
if [ -f "$site_folder/index.html" ] && command -v node >/dev/null; then
    node tests/web/page_smoothness.mjs "$site_folder" || echo "page: not measured"
else
    echo "page: not measured (no web build in $site_folder)"
fi

# --- The video.
video_steps() {
    # The text rows (180 to 194, every second one) of each frame at 320x200,
    # and the shift of each frame's rows against the one before, in whole
    # pixels of the show, 0 to 8.
    ffmpeg -v error -i "$1" -fps_mode passthrough \
        -vf "${2:+$2,}scale=320:200:flags=area,crop=256:15:32:180,format=gray" \
        -f rawvideo - | od -An -v -tu1 -w3840 |
        awk -v frames="$3" 'NR > 1 && NR <= frames + 1 {
            n = split($0, now, " ")
            best = -1
            for (s = 0; s <= 8; s++) {
                d = 0
                for (r = 0; r < 15; r += 2) for (x = 1; x <= 240; x++) {
                    v = now[r * 256 + x] - before[r * 256 + x + s]; d += v < 0 ? -v : v
                }
                if (best < 0 || d < best) { best = d; shift = s }
            }
            print shift
        }
        { n = split($0, before, " ") }'
}
(cd "$work" && cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$run_folder/music" . &&
    "$run_folder/intro-capture" --keys n --frames 800 --rate 60 --video rate60.mp4 >/dev/null &&
    "$run_folder/intro-capture" --keys n --frames 900 --video vga.mp4 >/dev/null) 2>/dev/null ||
    { echo "video: not measured (intro-capture --video fails)"; exit 0; }
# Frames 130 on: the text has come in and covers the strip.
video_steps "$work/rate60.mp4" "select=gte(n\,130)" 600 >"$work/steps-video60"
echo "video, --rate 60 .mp4: $(summary <"$work/steps-video60")"
video_steps "$work/vga.mp4" "fps=60,select=gte(n\,112)" 600 >"$work/steps-videovga"
echo "video, 70.086 Hz .mp4 at 60 fps: $(summary <"$work/steps-videovga")"
