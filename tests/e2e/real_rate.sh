#!/usr/bin/env bash
# The real intro at a rate of its own: `intro --rate 60` on a virtual X
# server, which has no vsync, so the program's clock paces the show at
# 60 Hz. Every retrace the program sees is logged (INTRO_PACING_LOG) and
# every frame the window shows counted (INTRO_PRESENTER_LOG): the retraces
# lie on a grid of 16.67 ms (the program's thread, which logs them, may wake
# more than 3 ms late for one in 20 on a loaded host: 6 of 365 seen on two
# busy cores), and the window shows each emulated refresh, none replaced
# before it came to it (1% at most, for a loaded host), so no scroll step is
# doubled. The title says the rate at the start, and the terminal once.
# Paused after 300 refreshes, the window's screenshot is intro-capture's
# frame of the show after as many.
# Wrong rates end with 64 before anything starts; --help says that Xvfb
# reports no rate.
#
# Usage: real_rate.sh RUN_FOLDER   (the folder with intro and its data files)
set -u

# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
run_folder_with "${1:-}" intro intro-capture
need Xvfb tmux xdotool ffmpeg "$figures_tool"

make_work
socket="intro-rate-$$"

# Wrong rates: one line that names the value, the usage, 64; no window.
for rate in 0 -60 NaN 1000 fast 23 60.0001 ""; do
    DISPLAY=:9999 "$run_folder/intro" --rate "$rate" >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" -eq 64 ] || fail "--rate '$rate' exits with $code, not 64"
    grep -qx "intro: --rate takes vga, display or a rate in Hz from 24 to 240, not '$rate'" \
        "$work/err" || fail "--rate '$rate' does not say what is wrong: $(head -1 "$work/err")"
    [ ! -s "$work/out" ] || fail "--rate '$rate' writes to standard output"
done

start_x_session 1280x1024x24

# Xvfb's mode reports no rate: --help says so, and what `display` takes it
# for, and names no rate of the display's.
# Returning from main, it meets a leak check under the sanitizers.
DISPLAY=$display LSAN_OPTIONS="suppressions=$(realpath "$(dirname "$0")/../leaks.supp"):print_suppressions=0" \
    "$run_folder/intro" --help >"$work/help" 2>/dev/null ||
    fail "--help exits non-zero on Xvfb"
grep -qx "This display reports no rate: --rate display takes it for 60 Hz and shows the show at 60 Hz, 86% speed." \
    "$work/help" || fail "--help on Xvfb does not say the display reports no rate: $(tail -1 "$work/help")"

show="$work/show"
mkdir -p "$show"
cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$run_folder/music" "$show/"
tmux -L "$socket" -f /dev/null new-session -d -s intro -x 160 -y 40 \
    "cd '$show' && DISPLAY=$display SDL_AUDIODRIVER=dummy INTRO_PACING_LOG='$work/pacing.log' \
        INTRO_PRESENTER_LOG='$work/presenter.log' '$run_folder/intro' --rate 60; echo EXIT=\$?; sleep 600"
answer_no_to_the_show
[ -n "$window" ] || give_up "no window"

# The rate in the title for two seconds, then the title back.
title=$(window_title "$window")
[ "$title" = "60 Hz, 86% speed" ] || fail "the title at the start is '$title', not the rate"
sleep 2.5
title=$(window_title "$window")
[ "$title" = VORKELUND ] || fail "the title after two seconds is '$title'"
# And once in the terminal, where it stays when no title shows: the rate,
# what it gives, the speed.
said=$(pane | grep -c "intro: the show at 60 Hz, .*86% speed")
[ "$said" -eq 1 ] || fail "the terminal says the rate $said times: $(pane | grep 'intro:')"

# 300 refreshes at 60 Hz take 5 s; Pause holds the show, F12 saves it.
sleep 3.5
window_key "$window" Pause
sleep 0.5
window_key "$window" F12
sleep 1
window_key "$window" q
sleep 0.3
window_key "$window" q
wait_for_text "EXIT=0" || fail "the intro did not end normally"

# Host times of the retraces; the pause shows as a gap of over a second.
refreshes=$(figures paused-after "$work/pacing.log")
echo "paused after $refreshes refreshes"
figures on-the-grid "$work/pacing.log" 60 "$refreshes" || fail "the retraces are not paced at 60 Hz"

# A window thread that a loaded host runs late may find two frames where it
# expected one; at 60 Hz on a 60 Hz schedule that is all, while vga's 70 Hz
# would skip one in seven.
read -r shown never < <(figures presenter-counts "$work/presenter.log")
echo "frames shown $shown, never shown $never"
[ "${shown:-0}" -gt 300 ] && [ $((${never:-0} * 100)) -le "$shown" ] ||
    fail "the window skipped frames (doubled scroll steps)"

# The picture after n retraces is the one after n - 1 passes of the show,
# as intro-capture shows it at 70.086 Hz: the rate changes no pixel.
frame=$((refreshes - 1))
[ "$frame" -ge 300 ] || fail "paused after frame $frame, before 300"
(cd "$show" && "$run_folder/intro-capture" --keys n --frames "$frame" --png "$work/frames" \
    --snap "$frame" >/dev/null) || fail "intro-capture fails"
captured=$(printf '%s/frames/frame-%06d.png' "$work" "$frame")
shot=$(ffmpeg -v error -i "$show/intro-0001.png" -f rawvideo -pix_fmt pal8 - | md5sum)
expected=$(ffmpeg -v error -i "$captured" -f rawvideo -pix_fmt pal8 - | md5sum)
[ "$shot" = "$expected" ] || fail "the screenshot after $refreshes refreshes is not frame $frame"

finish "intro --rate 60 paces, shows and draws the show as it should"
