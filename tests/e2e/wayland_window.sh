#!/usr/bin/env bash
# The real intro's window on a Wayland compositor: Weston, its output a
# window of a virtual X server, which gives it a seat whose keys the X
# server types. With either presenter and no terminal, the dialogue shows
# in the window and takes its keys, the show held by Pause in full screen
# is intro-capture's frame at every source pixel's centre, and the run ends
# with 0 after the farewell; with no GL for the window to be drawn by, one
# line and exit 1, at once. On a compositor without a seat (Weston's
# headless backend), one line and exit 1 with no core, or the window on the
# X display when there is one. Exits 77 when a tool it needs is missing.
#
# Usage: wayland_window.sh RUN_FOLDER   (with intro, intro-capture and the data)
set -u

# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
# shellcheck source=SCRIPTDIR/support/show_frames.sh
source "$(dirname "$0")/support/show_frames.sh"
run_folder_with "${1:-}" intro intro-capture
need Xvfb weston xdotool import convert ffmpeg "$figures_tool"

make_work
weston_pid=""
seatless_pid=""
end_westons() {
    for pid in $weston_pid $seatless_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
at_exit end_westons

start_x_session 1280x1024x24

# The compositor: a 1280x960 output, so that full screen is the picture's
# own 4:3 with no border; a black desktop with no panel, so that the
# window's pixels are the only light there is.
output_width=1280
output_height=960
runtime="$work/runtime"
mkdir -m 700 "$runtime"
cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false
animation=none
startup-animation=none
EOF
DISPLAY=$display XDG_RUNTIME_DIR=$runtime weston --config="$work/weston.ini" --backend=x11-backend.so \
    --socket=wayland-intro --width=$output_width --height=$output_height --use-pixman \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
output=""
weston_ready() {
    output=$(sed -n 's/.*x11 output .*, window id \([0-9]*\).*/\1/p' "$work/weston.log" | head -1)
    [ -n "$output" ] && [ -S "$runtime/wayland-intro" ]
}
wait_until 10 weston_ready || give_up "Weston did not start: $(cat "$work/weston.log")"
# Keys typed through the X server go to the compositor's window, which
# hands them to the window it has given the keyboard to.
DISPLAY=$display xdotool windowfocus --sync "$output"
output_key() { DISPLAY=$display xdotool key "$1"; }
output_shot() { DISPLAY=$display import -window "$output" "$1" 2>/dev/null; }
# Whether a window shows on the output: more light than the compositor's
# pointer alone gives (the dialogue's text gives a hundred times more).
window_showing() {
    output_shot "$work/light.png" &&
        figures above "$(convert "$work/light.png" -format '%[fx:mean]' info:)" 0.002
}

# The show runs in a folder of its own, where its screenshots land; its
# first 400 frames (5.7 s) from intro-capture, to find a screenshot's by.
show_frames 400 || give_up "intro-capture fails"

# Channels of the output's pixel under each source pixel's centre that
# differ from frame N's colour by more than 2.
channels_off_frame() {
    convert "$work/frames/frame-$(printf %06d "$2").png" -depth 8 "rgb:$work/want.rgb"
    convert "$1" -sample '320x200!' -depth 8 "rgb:$work/got.rgb"
    figures channels-off "$work/want.rgb" "$work/got.rgb" | cut -d' ' -f2
}

# The intro with no terminal, in full screen on the compositor: the
# dialogue's 'n', Pause 300 refreshes into the show, F12 for the frame it
# holds, the output's picture, then a key for the pause, one for the show
# and one for the farewell.
wayland_row() {
    local presenter=$1
    local name="Wayland, --presenter $presenter, no terminal: the window shows, takes the keys, holds intro-capture's frame, exit 0"
    rm -f "$show"/intro-*.png
    (cd "$show" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-intro SDL_AUDIODRIVER=dummy \
        exec setsid "$run_folder/intro" --fullscreen --presenter "$presenter" </dev/null \
        >"$work/out.txt" 2>&1) &
    local pid=$! problems="" dialogue=no frame="" off=""
    showing_while_running() { window_showing || ended "$pid"; }
    wait_until 10 showing_while_running && window_showing && dialogue=yes
    if [ "$dialogue" = yes ]; then
        output_key n
        # From the key to the show's first frame the window shows black.
        sleep 4.5
        output_key Pause
        sleep 0.5
        output_key F12
        wait_until 3 test -s "$show/intro-0001.png"
        sleep 0.3
        output_shot "$work/held-$presenter.png"
        frame=$(frame_of "$show/intro-0001.png")
        if [ -z "$frame" ]; then
            problems="$problems; the held picture is none of the show's frames 1 to 400"
        else
            off=$(channels_off_frame "$work/held-$presenter.png" "$frame")
            [ "$off" = 0 ] || problems="$problems; $off channels differ from frame $frame by more than 2"
        fi
        output_key space
        sleep 0.3
        output_key q
        sleep 1
        output_key space
    else
        problems="$problems; the window never showed the dialogue"
    fi
    local code
    wait_exit_or_kill "$pid"
    [ "$code" = 0 ] || problems="$problems; exit code $code, expected 0"
    not_showing() { ! window_showing; }
    wait_until 3 not_showing
    window_showing && problems="$problems; the window still shows after the end"
    grep -qF "It is over now!" "$work/out.txt" || problems="$problems; no farewell in the output"
    if [ -n "$problems" ]; then
        fail "$name: ${problems#; }: $(grep 'intro:' "$work/out.txt")"
    else
        pass "$name (frame $frame)"
    fi
}
wayland_row software
wayland_row hardware

# No GL for the window at all (no EGL vendor to be found): nothing can
# draw, which is one line and exit 1 before the dialogue, not a window
# that never comes and a dialogue that waits for a key behind it.
for presenter in auto software hardware; do
    name="Wayland, no GL, --presenter $presenter: cannot open a display, exit 1"
    (cd "$show" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-intro SDL_AUDIODRIVER=dummy \
        __EGL_VENDOR_LIBRARY_FILENAMES="$work/no-vendor.json" \
        exec setsid "$run_folder/intro" --presenter "$presenter" </dev/null >"$work/none.txt" 2>&1) &
    pid=$!
    wait_exit_or_kill "$pid" || code="none (still running after 10 s)"
    if [ "$code" != 1 ]; then
        fail "$name: exit code $code, expected 1"
    elif [ "$(wc -l <"$work/none.txt")" != 1 ] || ! grep -q "^intro: cannot open a display" "$work/none.txt"; then
        fail "$name: expected one line about the display, got: $(cat "$work/none.txt")"
    else
        pass "$name"
    fi
done

# A compositor without a seat: Weston's headless backend has no keyboard
# or pointer at all, and SDL's Wayland driver crashes inside SDL_Init there.
# The intro asks first: with no X display, its line and exit 1, no core;
# with one, the window goes there.
XDG_RUNTIME_DIR=$runtime weston --config="$work/weston.ini" --backend=headless-backend.so \
    --socket=wayland-seatless >"$work/seatless.log" 2>&1 &
seatless_pid=$!
if ! wait_until 10 test -S "$runtime/wayland-seatless"; then
    fail "Wayland without a seat: Weston's headless backend did not start: $(cat "$work/seatless.log")"
else
    for presenter in auto software hardware; do
        name="Wayland without a seat, no X display, --presenter $presenter: its line, exit 1, no core"
        rm -rf "$work/seatless" && mkdir "$work/seatless"
        (cd "$work/seatless" && ulimit -c unlimited && XDG_RUNTIME_DIR=$runtime \
            WAYLAND_DISPLAY=wayland-seatless SDL_AUDIODRIVER=dummy \
            exec env -u DISPLAY setsid "$run_folder/intro" --presenter "$presenter" </dev/null \
            >"$work/seatless.txt" 2>&1) &
        pid=$!
        wait_exit_or_kill "$pid" || code="none (still running after 10 s)"
        if [ "$code" != 1 ]; then
            fail "$name: exit code $code, expected 1: $(cat "$work/seatless.txt")"
        elif [ "$(cat "$work/seatless.txt")" != "intro: cannot open a display (the Wayland compositor offers no seat)" ]; then
            fail "$name: expected the one line about the seat, got: $(cat "$work/seatless.txt")"
        elif [ -n "$(ls "$work/seatless")" ]; then
            fail "$name: left $(ls "$work/seatless")"
        else
            pass "$name"
        fi
    done
    name="Wayland without a seat, an X display at hand: the window opens on the X display"
    (cd "$show" && DISPLAY=$display XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-seatless SDL_AUDIODRIVER=dummy \
        exec setsid "$run_folder/intro" </dev/null >"$work/seatless.txt" 2>&1) &
    pid=$!
    if window=$(window_id); then
        pass "$name"
    else
        fail "$name: no window on the X display: $(cat "$work/seatless.txt")"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
fi

finish "the window on Wayland"
