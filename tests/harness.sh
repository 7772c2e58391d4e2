# shellcheck shell=bash disable=SC2154 # work and socket: the sourcing script's
# The real intro in a tmux pane on a virtual X server of its own, as the
# end-to-end scripts and the benchmarks run it: the server, the pane, the
# intro's window and process, and the process's processor time.
#
# The sourcing script sets, before it calls anything here:
#   work          a folder of its own (the display number is noted in it)
#   socket        its tmux server's name (tmux -L)
# and may set:
#   session       the pane's session (default intro)
#   pane_history  how many lines above the pane wait_for_text reads too
#                 (default none: the pane as it shows)
# It finds the server's pid in $xvfb_pid and its display in $display.

# Ends the script as skipped (exit 77, which ctest shows as skipped, and a
# line saying why) when one of the tools it needs is not installed.
skip_unless_installed() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

xvfb_pid=""
anchor_pid=""
display=""

# A virtual X server on a display number it picks itself, so that runs side
# by side do not meet. -br: a black root, so the window's pixels are the only
# light there is. Gives it 10 s to say its display; fails (its complaints in
# ERROR_LOG) if it does not.
#
# The server starts itself afresh whenever its last client leaves, and for
# that moment refuses whoever connects: a program that opens the display,
# closes it and opens it again, or one started just as a helper has gone,
# would find no display. One idle client holds it for the server's life. It
# says the screen's size once it is in, and is the only client until then,
# so no other's leaving can have it refused; should it be refused all the
# same, another takes its place.
start_private_xvfb() {
    local screen=$1 error_log=$2
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -br 3>"$work/display" 2>"$error_log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    display=":$(head -1 "$work/display")"
    for _ in $(seq 100); do
        if [ -z "$anchor_pid" ] || ! kill -0 "$anchor_pid" 2>/dev/null; then
            DISPLAY=$display xdotool getdisplaygeometry sleep 86400 >"$work/anchor" 2>/dev/null &
            anchor_pid=$!
        fi
        [ -s "$work/anchor" ] && kill -0 "$anchor_pid" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# For a check: the server, or the line that it did not start with its
# complaints, and exit 1.
start_private_xvfb_or_fail() {
    if ! start_private_xvfb "$1" "$work/xvfb.log"; then
        echo "FAIL: Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
}

# For the script's exit: the server, if one was started, and waited for.
stop_private_xvfb() {
    if [ -n "$anchor_pid" ]; then
        kill "$anchor_pid" 2>/dev/null
        wait "$anchor_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}

# For the script's exit, where the pane, the server and the work folder are
# all it leaves: each of them ended.
end_x_session() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    stop_private_xvfb
    rm -rf "$work"
}

pane() { tmux -L "$socket" capture-pane -p -t "${session:-intro}" "$@"; }
keys() { tmux -L "$socket" send-keys -t "${session:-intro}" "$@"; }

# Waits for a fixed string in the pane (10 s unless told).
wait_for_text() {
    local text=$1 tenths=$((${2:-10} * 10))
    for _ in $(seq "$tenths"); do
        pane ${pane_history:+-S "-$pane_history"} | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    return 1
}

# The intro's window by its title: VORKELUND, or the rate it says for its
# first two seconds.
intro_window_title='^(VORKELUND|exact \(.* Hz\)|.* Hz, .*% speed|smooth, .*)$'

# The show's window id, once it is there (10 s at most).
window_id() {
    local id
    for _ in $(seq 100); do
        id=$(DISPLAY=$display xdotool search --onlyvisible --name "$intro_window_title" 2>/dev/null | head -1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# For a measure: the dialogue answered 'n' (no sound card, so no audio
# device is needed) as soon as it asks, or after 10 s regardless, and the
# show's window id left in $window; fails if no window comes.
# shellcheck disable=SC2034 # window is the caller's
answer_no_to_the_show() {
    wait_for_text "[Y/n]:"
    keys n
    window=$(window_id)
}

# A key typed into a window. While the window has the focus, xdotool
# presses the key through the server; once the key has ended the program and
# its window is gone, it would send the release to that window, which cannot
# take it, and the server would hold the key down for the next window to
# find. So the release always goes through the server.
window_key() {
    DISPLAY=$display xdotool keydown --window "$1" "$2" 2>/dev/null
    DISPLAY=$display xdotool keyup "$2" 2>/dev/null
}

# The pid of the pane's shell.
# The window's size as WIDTHxHEIGHT, and a wait (3 s at most) for it to
# reach one.
window_size() {
    DISPLAY=$display xdotool getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }'
}
wait_for_size() {
    for _ in $(seq 30); do
        [ "$(window_size "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

pane_shell() { tmux -L "$socket" display-message -p -t "${session:-intro}" '#{pane_pid}'; }

# The intro started by the given shell, found through /proc (no procps).
child_intro() {
    local stat pid comm parent
    for stat in /proc/[0-9]*/stat; do
        # A process may end between the listing and the read.
        read -r pid comm _ parent _ 2>/dev/null <"$stat" || continue
        if [ "$parent" = "$1" ] && [ "$comm" = "(intro)" ]; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}

# Processor time the process has used, user and system, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Waits (10 s at most) for a process this shell started to end: its status
# in $code, or none and a failure while it still runs.
# shellcheck disable=SC2034 # code is the caller's
wait_exit() {
    code=none
    for _ in $(seq 100); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            code=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}
