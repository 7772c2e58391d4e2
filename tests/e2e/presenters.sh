#!/usr/bin/env bash
# The window's two presenters end to end on a virtual X server: the graphics
# hardware's (chosen by --presenter hardware, so that it runs on the GL that
# Mesa emulates on the processor) and the processor's. Each is held by the
# Pause key near frame 300 and must show that frame of intro-capture at every
# source pixel's centre, at 4:3 in the window, after a resize and in full
# screen, with black all round; the hardware one at --rate 60 shows every
# refresh once, and where SDL has no renderer for it, it is one line and
# exit 1. Exits 77 when a tool it needs or the GL is missing.
#
# Usage: presenters.sh RUN_FOLDER   (with intro, intro-capture and the data)
set -u

# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
# shellcheck source=SCRIPTDIR/support/show_frames.sh
source "$(dirname "$0")/support/show_frames.sh"
run_folder_with "${1:-}" intro intro-capture
need Xvfb tmux xdotool import convert ffmpeg "$figures_tool"

make_work
socket="intro-presenters-$$"

screen_width=1280
screen_height=1024
start_x_session "${screen_width}x${screen_height}x24"

# The show runs in a folder of its own, where its screenshots land; its
# first 400 frames (5.7 s) from intro-capture, to find a screenshot's by.
show_frames 400 || give_up "intro-capture fails"

# How a shot of the window stands against the show's frame N, the picture
# in the rectangle WIDTHxHEIGHT+X+Y: the window's pixel under each source
# pixel's centre against the frame's colour, as "MOST BEYOND2 OUTSIDE": the
# largest difference of a channel, how many channels differ by more than 2,
# and the brightest channel outside the rectangle (0 for black borders).
picture_against_frame() {
    local shot=$1 frame=$2 rect=$3
    local width=${rect%%x*} rest=${rect#*x}
    local height=${rest%%+*} place=${rest#*+}
    local x=${place%%+*} y=${place#*+}
    convert "$work/frames/frame-$(printf %06d "$frame").png" -depth 8 "rgb:$work/want.rgb"
    convert "$shot" -crop "$rect" +repage -sample '320x200!' -depth 8 "rgb:$work/got.rgb"
    local outside
    outside=$(convert "$shot" -fill black -draw "rectangle $x,$y $((x + width - 1)),$((y + height - 1))" \
        -format '%[fx:int(maxima*255)]' info:)
    echo "$(figures channels-off "$work/want.rgb" "$work/got.rgb") $outside"
}

# The intro in a fresh terminal with the given options, its sound unheard;
# the dialogue answered 'n', the show's window id left in $window.
start_show() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -f "$show"/intro-*.png "$work/exit"
    tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
        "cd '$show' && DISPLAY=$display SDL_AUDIODRIVER=dummy ${2:-} '$run_folder/intro' $1; echo \$? >'$work/exit'; sleep 600"
    wait_for_text "[Y/n]:" || return 1
    keys n
    window=$(window_id)
}

ended_with_zero() {
    wait_until 10 test -s "$work/exit"
    [ "$(cat "$work/exit" 2>/dev/null)" = 0 ]
}

# Held by Pause 300 refreshes after the window came (4.28 s), the shot of
# the display saved by F12, which names the frame, and the window's own
# pixels, in the window's first size, after a resize to a wider one and in
# full screen: each the frame at every source pixel's centre, at 4:3,
# centred, black round it.
case_the_picture_is_the_frame() {
    local presenter=$1
    local name="--presenter $presenter: near frame 300 the window shows intro-capture's frame at 4:3"
    if ! start_show "--presenter $presenter"; then
        # Without a GL the hardware presenter says so in one line and ends
        # with 1, before the dialogue.
        if [ "$presenter" = hardware ] && pane | grep -qF "intro: cannot open a display"; then
            skip "no GL renderer on this X server: $(pane | grep -F "intro: cannot open a display")"
        fi
        fail "$name: no window after the dialogue"
        return
    fi
    sleep 4.28
    window_key "$window" Pause
    sleep 0.5
    window_key "$window" F12
    local frame problems=""
    wait_until 3 test -s "$show/intro-0001.png"
    frame=$(frame_of "$show/intro-0001.png")
    if [ -z "$frame" ]; then
        fail "$name: the held picture is none of the show's frames 1 to 400"
        keys C-c
        return
    fi
    local step size rect most beyond outside
    for step in "960x720 960x720+0+0" "1280x600 800x600+240+0" \
        "full ${screen_width}x960+0+$(((screen_height - 960) / 2))"; do
        size=${step% *}
        rect=${step#* }
        if [ "$size" = full ]; then
            window_key "$window" F11
            size=${screen_width}x${screen_height}
        elif [ "$size" != 960x720 ]; then
            DISPLAY=$display xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        fi
        if ! wait_for_size "$window" "$size"; then
            problems="$problems; the window is $(window_size "$window"), not $size"
            continue
        fi
        sleep 0.5
        DISPLAY=$display import -window "$window" "$work/shot-$presenter-$size.png"
        read -r most beyond outside < <(picture_against_frame "$work/shot-$presenter-$size.png" "$frame" "$rect")
        echo "    $presenter, frame $frame, window $size, picture $rect: largest difference $most," \
            "$beyond channels beyond 2, brightest outside $outside"
        [ "$beyond" = 0 ] || problems="$problems; at $size $beyond channels differ by more than 2 (up to $most)"
        [ "$outside" = 0 ] || problems="$problems; at $size the border is lit ($outside)"
    done
    # The key that ends the pause, then one that ends the show.
    window_key "$window" space
    sleep 0.3
    keys q
    if ! ended_with_zero; then
        problems="$problems; exit code $(cat "$work/exit" 2>/dev/null), expected 0"
    fi
    if [ -n "$problems" ]; then
        fail "$name: ${problems#; }"
    else
        pass "$name (frame $frame)"
    fi
}

# At --rate 60 the program's clock paces the show (a virtual X server has
# no vsync), and the hardware presenter, counting what it shows as the
# processor's does (INTRO_PRESENTER_LOG), shows each emulated refresh: every
# refresh in the pacing log is a frame shown, at 16.667 ms steps, none seen
# twice, and at most one in 25 replaced before the window's thread came to
# them: llvmpipe draws on the processor, and on two busy cores it falls
# behind now and then (7 of 603 seen). At the VGA's 70.086 Hz it misses one
# in eight, and a 60 Hz display that the show is not paced to one in seven.
# Under the sanitizers the mean step and the frames never shown are only shown,
# as the sound check shows its joins there: the plain build judges the
# pace, and on two cores the sanitized program fell 84 frames behind.
case_the_hardware_presenter_shows_each_refresh_at_60_hz() {
    local name="--presenter hardware --rate 60: each refresh shown once, 16.667 ms apart"
    rm -f "$work/pacing.log" "$work/presenter.log"
    if ! start_show "--presenter hardware --rate 60" \
        "INTRO_PACING_LOG='$work/pacing.log' INTRO_PRESENTER_LOG='$work/presenter.log'"; then
        fail "$name: no window after the dialogue"
        return
    fi
    # The one to three frames lost as the presenter starts drawing stay as
    # few in a longer run: 10 s makes them well under 1% on an idle host.
    sleep 10
    keys q
    local problems="" refreshes shown never step
    ended_with_zero || problems="; exit code $(cat "$work/exit" 2>/dev/null), expected 0"
    # The mean step from the first retrace to the last, and whether any
    # came less than half a refresh after the one before.
    read -r refreshes step < <(figures retrace-steps "$work/pacing.log" 2>/dev/null)
    read -r shown never < <(figures presenter-counts "$work/presenter.log" 2>/dev/null)
    echo "    hardware presenter at 60 Hz: ${refreshes:-no} refreshes ${step:-none} ms apart," \
        "${shown:-no} frames shown, ${never:-no} never shown"
    # A refresh seen twice (no step) is a fault at any speed.
    if ! $sanitized || [ "${step:-none}" = none ]; then
        figures between 16.650 "${step:-none}" 16.684 ||
            problems="$problems; the retraces are ${step:-none} ms apart (none: one seen twice), not 16.667"
    fi
    if [ -z "$shown" ] || [ -z "$never" ]; then
        problems="$problems; no presenter log"
    else
        # The first and last few refreshes may come before the window shows
        # or after it closes.
        local counted=$((shown + never))
        [ $((counted - refreshes)) -le 5 ] && [ $((refreshes - counted)) -le 5 ] ||
            problems="$problems; $counted frames counted for $refreshes refreshes"
        $sanitized || { [ "$shown" -gt 500 ] && [ $((never * 25)) -le "$shown" ]; } ||
            problems="$problems; $never of $counted frames never shown"
    fi
    if [ -n "$problems" ]; then
        fail "$name: ${problems#; }"
    elif $sanitized; then
        pass "$name (under the sanitizers the pace is only shown)"
    else
        pass "$name"
    fi
}

# Where the hardware presenter asked for by name has no renderer, it says so
# in one line of ours and ends with 1 before the dialogue: where SDL gives
# only its own renderer, and where the X server refuses the GL context (an
# indirect one, which the X server does not allow), which Xlib's own
# handler would end the process on with its "X Error of failed request".
case_no_hardware_renderer_is_no_display() {
    local why=$1 variable=$2 line=$3
    local name="--presenter hardware, $why: cannot open a display, one line, exit 1"
    # This way out returns from main, where every other ends the process at
    # once; a leak check under the sanitizers then meets what is not ours.
    (cd "$show" && DISPLAY=$display SDL_AUDIODRIVER=dummy \
        LSAN_OPTIONS="suppressions=$(realpath "$(dirname "$0")/../leaks.supp"):print_suppressions=0" \
        exec env "$variable" setsid "$run_folder/intro" --presenter hardware </dev/null \
        >"$work/none.txt" 2>&1) &
    local pid=$! code
    wait_exit_or_kill "$pid" || code="none (still running after 10 s)"
    if [ "$code" != 1 ]; then
        fail "$name: exit code $code, expected 1: $(cat "$work/none.txt")"
    elif [ "$(wc -l <"$work/none.txt")" != 1 ] || ! grep -q "^intro: cannot open a display.*: $line" "$work/none.txt"; then
        fail "$name: expected one line about the display, got: $(cat "$work/none.txt")"
    else
        pass "$name"
    fi
}

case_the_picture_is_the_frame hardware
case_the_picture_is_the_frame software
case_the_hardware_presenter_shows_each_refresh_at_60_hz
case_no_hardware_renderer_is_no_display "only SDL's own renderer" SDL_RENDER_DRIVER=software \
    "the hardware presenter: no renderer through the graphics hardware (SDL's renderer draws with the processor)"
case_no_hardware_renderer_is_no_display "a GL context the X server refuses" LIBGL_ALWAYS_INDIRECT=1 \
    "the hardware presenter: no renderer through the graphics hardware (the X server refused GLX request 3: BadValue"

finish "the presenters"
