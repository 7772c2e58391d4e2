#!/usr/bin/env bash
# The real PC's window and its own options: the command line (help,
# version, size, shape, full screen, a wrong option), full screen with and
# without a window manager, the mouse pointer, the Pause key, Alt with a key
# typed into the terminal, and the window as the whole PC when there is no
# terminal. Every row ends with its exit code and line, the terminal as it
# was, no core, nothing left running and the data files unchanged.
#
# Usage: faults_window.sh RUN_FOLDER
set -u
# shellcheck source=SCRIPTDIR/faults_support/common.sh
source "$(dirname "$0")/faults_support/common.sh"

if ! have_real_pc; then
    row_skip "the real PC's window" "the real intro, Xvfb, tmux or xdotool is missing"
    faults_summary
    exit
fi
if ! start_xvfb; then
    row_skip "the real PC's window" "Xvfb did not start"
    faults_summary
    exit
fi
for tool in import convert "$figures_tool"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        row_skip "the real PC's window" "$tool is missing"
        faults_summary
        exit
    fi
done
screen_size=1024x768

# The X helpers (tests/tools/x_helpers.cpp): the window manager's close
# request, and whether the pointer shows.
x_helpers=$run_folder/../tests/x_helpers
if [ ! -x "$x_helpers" ]; then
    row_skip "the real PC's window" "the X helpers are not built (the X fixes extension's headers are missing)"
    faults_summary
    exit
fi
x_helper() { DISPLAY=$display "$x_helpers" "$@"; }

# The window's place as X,Y (its size and the wait for one are the X
# session's).
window_place() {
    DISPLAY=$display xdotool getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } END { print x "," y }'
}
# The dialogue answered 'n', up to the show in its window (id in $window).
show_without_sound() {
    wait_for_text "[Y/n]:" || {
        problem "no dialogue"
        return 1
    }
    keys n
    window=$(window_id) || {
        problem "no window"
        return 1
    }
}

# ---- the command line ----------------------------------------------------

# --help and --version print and end, with no display and no terminal
# touched: nothing is started.
for option in --help --version; do
    row_dir=$(row_folder "option$option")
    row_begin "intro $option: prints, exit 0, nothing started" "$row_dir"
    (cd "$row_dir" && ulimit -c unlimited && env -u DISPLAY -u WAYLAND_DISPLAY "$intro" "$option" \
        </dev/null >"$row_dir.out" 2>"$row_dir.err")
    expect_exit 0 $?
    if [ "$option" = --help ]; then
        expect_text "$row_dir.out" "usage: intro [--fullscreen] [--scale N] [--no-aspect]"
        expect_text "$row_dir.out" "--no-aspect"
    else
        expect_text "$row_dir.out" "intro 2.0"
    fi
    [ -s "$row_dir.err" ] && problem "wrote to standard error: $(head -2 "$row_dir.err")"
    expect_no_text "$row_dir.out" "[Y/n]"
    row_end
done

# --help and --version into a standard output that takes nothing, closed or
# a full device of the script's own: the line that says so, exit 73.
full_device=$work/full
mknod -m 666 "$full_device" c 1 7 2>/dev/null || full_device=""
for option in --help --version; do
    for into in closed full; do
        if [ "$into" = full ] && [ -z "$full_device" ]; then
            row_skip "intro $option into a full device" "mknod is not allowed"
            continue
        fi
        row_dir=$(row_folder "option$option-$into")
        row_begin "intro $option into a $into standard output: its line, exit 73" "$row_dir"
        if [ "$into" = closed ]; then
            (cd "$row_dir" && env -u DISPLAY -u WAYLAND_DISPLAY "$intro" "$option" </dev/null >&- \
                2>"$row_dir.err")
        else
            (cd "$row_dir" && env -u DISPLAY -u WAYLAND_DISPLAY "$intro" "$option" </dev/null \
                >"$full_device" 2>"$row_dir.err")
        fi
        expect_exit 73 $?
        expect_text "$row_dir.err" "intro: cannot write standard output: "
        row_end
    done
done

# A wrong argument is an error of use: its line and the usage, exit 64,
# before any dialogue, in a terminal left as it was. Each row is the
# arguments, then the line that says what is wrong.
wrong_options=(
    "--bogus|intro: unknown option '--bogus'"
    "--scale 0|intro: --scale takes a whole number from 1 to 16, not '0'"
    "--scale|intro: --scale needs a number"
    "--scale 17|intro: --scale takes a whole number from 1 to 16, not '17'"
    "stray|intro: the intro takes no arguments, not 'stray'"
    "--keys nnnnnnnnnnnnnnnn|intro: at most 15 keys fit in the keyboard buffer"
    "--keys|intro: --keys needs the keys to type"
)
for wrong_row in "${wrong_options[@]}"; do
    wrong=${wrong_row%%|*}
    row_dir=$(row_folder "wrong-${wrong// /-}")
    row_begin "intro $wrong: its line, the usage, exit 64, no dialogue" "$row_dir"
    read -r -a intro_options <<<"$wrong"
    start_intro
    finish_intro 64
    expect_text "$row_dir.out" "${wrong_row#*|}"
    expect_text "$row_dir.out" "usage: intro"
    expect_no_text "$row_dir.out" "[Y/n]"
    intro_options=()
    row_end
done

# Keys typed ahead answer the dialogue before anyone types, and the space
# after them ends the show after its first frame.
row_dir=$(row_folder "keys-ahead")
row_begin "intro --keys 'n ': the dialogue answered, the show ended by the keys alone, exit 0" "$row_dir"
intro_options=(--keys "'n '")
start_intro SDL_AUDIODRIVER=dummy
finish_intro 0
expect_text "$row_dir.out" "[Y/n]:"
expect_text "$row_dir.out" "It is over now!"
intro_options=()
row_end

# The window's size at the start: N x 320x240, or N x 320x200 with square
# pixels; the picture fills it either way. A scale too large for the
# 1024x768 screen opens at the largest that fits, with a line.
size_rows=("--scale 2:640x480" "--no-aspect:960x600" "--scale 1 --no-aspect:320x200" ":960x720"
    "--scale 16:960x720:intro: --scale 16 would open a 5120x3840 window on a 1024x768 screen; it opens at --scale 3, 960x720")
for size_row in "${size_rows[@]}"; do
    IFS=: read -r options want line <<<"$size_row"
    row_dir=$(row_folder "size-${options// /}")
    row_begin "intro ${options:-(no options)}: the window opens at $want, the picture in all of it" "$row_dir"
    read -r -a intro_options <<<"$options"
    start_intro SDL_AUDIODRIVER=dummy
    if show_without_sound; then
        sleep 2
        size=$(window_size "$window")
        [ "$size" = "$want" ] || problem "window is $size, expected $want"
        # The frame round the scroller is lit from the first frame: its
        # corners lie near the window's left and right edges.
        if DISPLAY=$display import -window "$window" "$work/size.png" 2>/dev/null; then
            columns=$(convert "$work/size.png" -threshold 1% -trim -format '%w' info: 2>/dev/null)
            [ "${columns:-0}" -ge $((${want%x*} * 9 / 10)) ] ||
                problem "the picture is $columns columns wide in a window ${want%x*} wide"
        fi
        keys q
    fi
    finish_intro 0
    expect_text "$row_dir.out" "It is over now!"
    [ -n "$line" ] && expect_text "$row_dir.out" "$line"
    intro_options=()
    row_end
done

# ---- full screen -----------------------------------------------------------

# Alt+Enter in the window: the whole screen, and back to the window's old
# size and place; F11 the same. With no window manager the window takes the
# screen itself.
full_screen_row() {
    local how=$1
    row_dir=$(row_folder "full-screen-$how")
    row_begin "full screen by $how, no window manager: the screen's size, then the old window back" "$row_dir"
    start_intro SDL_AUDIODRIVER=dummy
    if show_without_sound; then
        local place
        place=$(window_place "$window")
        if [ "$how" = terminal ]; then
            # The terminal sends Alt+Enter as ESC CR.
            keys M-Enter
        else
            window_key "$window" "$how"
        fi
        wait_for_size "$window" "$screen_size" ||
            problem "full screen is $(window_size "$window"), expected $screen_size"
        [ "$(window_place "$window")" = "0,0" ] || problem "full screen stands at $(window_place "$window")"
        window_open || problem "the show ended"
        if [ "$how" = terminal ]; then
            keys M-Enter
        else
            window_key "$window" "$how"
        fi
        wait_for_size "$window" 960x720 || problem "back from full screen at $(window_size "$window")"
        [ "$(window_place "$window")" = "$place" ] ||
            problem "back at $(window_place "$window"), was at $place"
        keys q
    fi
    finish_intro 0
    expect_text "$row_dir.out" "It is over now!"
    row_end
}
full_screen_row alt+Return
full_screen_row F11
full_screen_row terminal

row_dir=$(row_folder "full-screen-option")
row_begin "intro --fullscreen: the show opens on the whole screen" "$row_dir"
intro_options=(--fullscreen)
start_intro SDL_AUDIODRIVER=dummy
if show_without_sound; then
    wait_for_size "$window" "$screen_size" ||
        problem "the window is $(window_size "$window"), expected $screen_size"
    keys q
fi
finish_intro 0
intro_options=()
row_end

# With a window manager, full screen is the manager's to make.
if command -v openbox >/dev/null 2>&1; then
    row_dir=$(row_folder "full-screen-manager")
    row_begin "full screen under a window manager: the screen's size, then the old size back" "$row_dir"
    DISPLAY=$display openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager=$!
    sleep 1
    start_intro SDL_AUDIODRIVER=dummy
    if show_without_sound; then
        sleep 0.5
        before=$(window_size "$window")
        window_key "$window" alt+Return
        wait_for_size "$window" "$screen_size" ||
            problem "full screen is $(window_size "$window"), expected $screen_size"
        window_key "$window" alt+Return
        wait_for_size "$window" "$before" || problem "back at $(window_size "$window"), was $before"
        keys q
    fi
    finish_intro 0
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
    row_end
else
    row_skip "full screen under a window manager" "openbox is not installed"
fi

# ---- the pointer -------------------------------------------------------------

row_dir=$(row_folder "pointer")
row_begin "the pointer: shown while it moves, hidden 2 s after, always hidden in full screen" "$row_dir"
start_intro SDL_AUDIODRIVER=dummy
if show_without_sound; then
    DISPLAY=$display xdotool mousemove --window "$window" 200 200
    sleep 0.5
    [ "$(x_helper pointer)" = shown ] || problem "hidden while moving"
    sleep 2.5
    [ "$(x_helper pointer)" = hidden ] || problem "still shown 3 s after the last motion"
    DISPLAY=$display xdotool mousemove --window "$window" 300 250
    sleep 0.5
    [ "$(x_helper pointer)" = shown ] || problem "hidden after moving again"
    window_key "$window" alt+Return
    wait_for_size "$window" "$screen_size"
    DISPLAY=$display xdotool mousemove 500 400
    sleep 0.5
    [ "$(x_helper pointer)" = hidden ] || problem "shown in full screen"
    keys q
fi
finish_intro 0
row_end

# ---- the Pause key -----------------------------------------------------------

# Pause holds the PC: no retrace (the pacing log has a gap as long as the
# pause), the music silent; the key that ends it, in the window or the
# terminal, is not typed, so the show goes on; afterwards the refreshes come
# at their pace, none made up.
row_dir=$(row_folder "pause")
row_begin "Pause: the show and its music stand still; the next key only ends the pause" "$row_dir"
start_intro SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$row_dir.audio" "INTRO_PACING_LOG=$row_dir.pacing"
if wait_for_text "[Y/n]:"; then
    keys Enter && sleep 0.2 && keys Enter && sleep 0.2 && keys Enter
    if window=$(window_id); then
        sleep 2
        window_key "$window" Pause
        sleep 2
        window_key "$window" x
        sleep 1
        window_open || problem "the key that ended the pause ended the show"
        # A key typed into the terminal ends a pause the same way.
        window_key "$window" Pause
        sleep 1
        keys x
        sleep 1
        window_open || problem "the terminal's key that ended the pause ended the show"
        keys q
    else
        problem "no window"
    fi
else
    problem "no dialogue"
fi
finish_intro 0
expect_text "$row_dir.out" "It is over now!"
if [ -s "$row_dir.pacing" ]; then
    # Retrace times in ns, one a line: the longest gap, and how many
    # retraces came in the second after it (70 at the display's pace; the
    # pause's 140 more if it were made up).
    read -r longest after < <(figures longest-gap "$row_dir.pacing")
    [ "${longest:-0}" -ge 1500 ] || problem "longest gap between retraces ${longest:-?} ms, expected the pause's 2 s"
    [ "${after:-999}" -le 75 ] || problem "refreshes made up after the pause: ${after:-?} in its first second"
else
    problem "no pacing log"
fi
if [ -s "$row_dir.audio" ]; then
    # The device's 16-bit samples, one channel at 44.1 kHz: the longest run
    # of silence, in ms.
    silence=$(figures silence-ms "$row_dir.audio" 44100)
    [ "${silence:-0}" -ge 1500 ] || problem "the music went on during the pause (longest silence ${silence:-?} ms)"
else
    problem "no audio written"
fi
row_end

# ---- Alt with a key in the terminal ----------------------------------------

# Alt+, arrives as ESC and ','. As two keys the ESC would answer the
# first question and ',' the port; as one, only the first is answered.
row_dir=$(row_folder "alt-key")
row_begin "Alt+key in the terminal is one key: it answers one question" "$row_dir"
start_intro SDL_AUDIODRIVER=dummy
if wait_for_text "[Y/n]:"; then
    keys M-,
    wait_for_text "IO-address" 3 || problem "the first question was not answered"
    sleep 0.5
    if pane | grep -qF "[1,2,...7]:"; then
        problem "the IRQ question came: the ESC was a key of its own"
    fi
    keys C-c
else
    problem "no dialogue"
fi
finish_intro 255
row_end

# ---- without a terminal, the window is the whole PC ------------------------

# Each ends on its last screen, which stays in the window until a key or
# the close button, and waits there without spinning: the farewell, a
# runtime error with its line, the card that is not there, the farewell with
# the line on music that went unheard, the farewell after standard input
# that never runs dry typed the answers and the key that ended the show.
# SDL's audio driver is the row's eighth word (dummy unless told), standard
# input its ninth (/dev/null unless told).
no_terminal_row() {
    local name=$1 answers=$2 want=$3 text=$4 ending=$5 damage=$6 rows=${7:-1} audio=${8:-dummy}
    local input=${9:-/dev/null}
    row_dir=$(row_folder "no-terminal-${name// /-}")
    [ -n "$damage" ] && rm -f "$row_dir/$damage"
    row_begin "no terminal, $name: the last screen stays until $ending, exit $want" "$row_dir"
    (cd "$row_dir" && ulimit -c unlimited &&
        DISPLAY=$display SDL_AUDIODRIVER=$audio exec setsid "$intro" <"$input" >"$row_dir.out" 2>&1) &
    local pid=$! answer ticks
    if window=$(window_id); then
        for answer in $answers; do
            sleep 0.3
            window_key "$window" "$answer"
        done
        sleep 1.5
        ticks=$(cpu_ticks "$pid" 2>/dev/null || echo 0)
        sleep 1
        ticks=$(($(cpu_ticks "$pid" 2>/dev/null || echo 0) - ticks))
        if ! kill -0 "$pid" 2>/dev/null; then
            problem "the window closed with the program"
        elif [ "$ticks" -ge $(($(getconf CLK_TCK) / 2)) ]; then
            problem "spins on the last screen ($ticks ticks in 1 s)"
        elif ! window_lit "$window"; then
            problem "the window is black at the end"
        elif [ "$(lit_rows)" -lt "$rows" ]; then
            problem "the window shows $(lit_rows) text rows at the end, expected $rows or more"
        elif [ "$ending" = "the close button" ]; then
            x_helper close "$window"
        else
            window_key "$window" space
        fi
    else
        problem "no window"
    fi
    wait_exit_or_kill "$pid"
    expect_exit "$want" "$code"
    expect_text "$row_dir.out" "$text"
    row_end
}
# How many of the text screen's 25 rows the lit part of the last shot spans
# (the cursor's row below the text included), to the nearest row: a cell's
# glyphs leave its top two lines and its last one dark.
lit_rows() {
    local height
    height=$(convert "$work/shot.png" -threshold 1% -trim -format '%h' info: 2>/dev/null)
    echo $(((${height:-0} * 25 + 360) / 720))
}
no_terminal_row farewell "n q" 0 "It is over now!" "a key" "" 10
# The runtime error's line, then the PC's own about the missing file, which
# wraps onto a second row, then the cursor: four rows in all.
no_terminal_row "missing picture" "n" 2 "Runtime error 002" "a key" intro6.dat 4
no_terminal_row "wrong port" "Return 1 7" 1 "Couldn't initialize SoundBlaster, tampio!" "the close button" ""
# With no audio output the card plays unheard: the line that says so comes
# below the farewell and wraps onto a second row, so 17 lit rows become 19.
no_terminal_row "music unheard" "Return Return Return q" 0 "intro: the music went unheard" "a key" "" 19 none
# Its NULs are keys: the extended key 0 and 03h answers yes, port 220h and
# IRQ 7, and the next ends the show after its first frame.
no_terminal_row "endless input" "" 0 "It is over now!" "a key" "" 17 dummy /dev/zero

faults_summary
