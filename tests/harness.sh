# shellcheck shell=bash disable=SC2154,SC2034 # socket and session are the sourcing script's; what this sets is its
# What every whole-run check and benchmark shares: its verdicts (a failure
# counted, a case left out, the whole script skipped for want of a tool),
# its work folder and what ends with it, waiting for something to come, and
# the real intro in a tmux pane on a virtual X server of its own: the
# server, the pane, the intro's window and process, and the process's
# processor time.
#
# The sourcing script may set, before it calls anything here:
#   socket        its tmux server's name (tmux -L), ended with the work folder
#   session       the pane's session (default intro)
#   pane_history  how many lines above the pane wait_for_text reads too
#                 (default none: the pane as it shows)
# It finds the server's pid in $xvfb_pid and its display in $display.

# ---- verdicts ---------------------------------------------------------------

failures=0
left_out=()

# A check that failed: said and counted, and the script goes on.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# A check that passed, for the scripts that name every case.
pass() { echo "ok: $*"; }
# A failure that the rest of the script cannot run past.
give_up() {
    echo "FAIL: $*"
    exit 1
}
# A case that could not run here, and why: the script then ends as skipped.
leave_out() { left_out+=("$*"); }

# The whole script skipped (exit 77, which ctest shows as skipped), with the
# line that says why; after a failure it fails all the same.
skip() {
    echo "skipped: $*"
    [ "$failures" -eq 0 ] || finish
    exit 77
}
# Skips the script unless every tool named is installed (a path names a
# program the build makes).
need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
    done
}

# The script's end, after its cases: the cases left out named, then exit 1
# after a failure, 77 when a case was left out, 0 when every case passed.
finish() {
    local what=${1:+$1: } case
    for case in "${left_out[@]}"; do
        echo "skip: $case"
    done
    if [ "$failures" -ne 0 ]; then
        echo "$what$failures failure(s)"
        exit 1
    fi
    if [ ${#left_out[@]} -ne 0 ]; then
        echo "${what}the other cases passed"
        exit 77
    fi
    echo "${what}all cases passed"
    exit 0
}

# The run folder the script is given (its first argument), which must hold
# the programs named: $run_folder, with $intro and $capture in it, or the
# usage line and exit 2. $sanitized: whether the build that made it runs
# under the sanitizers.
run_folder_with() {
    local folder=$1 program
    shift
    for program in "$@"; do
        if [ -z "$folder" ] || [ ! -x "$folder/$program" ]; then
            echo "usage: $0 RUN_FOLDER (with $* built in it)" >&2
            exit 2
        fi
    done
    run_folder=$(cd "$folder" && pwd)
    intro=$run_folder/intro
    capture=$run_folder/intro-capture
    figures_tool=$run_folder/../tests/whole_run_figures
    sanitized=false
    if grep -q '^INTRO_SANITIZE:BOOL=ON' "$run_folder/../CMakeCache.txt" 2>/dev/null; then
        sanitized=true
    fi
}

# The figures read from a run's files and worked out on its rates
# (tests/tools/whole_run_figures.cpp), from the build that made the run
# folder; a script that uses them needs "$figures_tool".
figures() { "$figures_tool" "$@"; }

# A show folder of its own in the work folder, with the run folder's data
# files (those there are), so that a case may lose or damage one; prints its
# path.
show_folder() {
    local folder="$work/$1" data
    mkdir -p "$folder"
    for data in intro6.dat CT-VOICE.DRV music; do
        [ -f "$run_folder/$data" ] && cp "$run_folder/$data" "$folder/"
    done
    echo "$folder"
}

# ---- the work folder --------------------------------------------------------

# make_work: $work, a fresh folder. When the script ends, by its own exit or
# by a signal, the steps at_exit was given run (the last first), then the
# pane's tmux server and the X server end and the folder goes.
exit_steps=()
at_exit() { exit_steps+=("$1"); }
end_work() {
    local step
    for ((step = ${#exit_steps[@]} - 1; step >= 0; step--)); do
        eval "${exit_steps[step]}"
    done
    [ -n "${socket:-}" ] && tmux -L "$socket" kill-server >/dev/null 2>&1
    stop_private_xvfb
    [ -n "${work:-}" ] && rm -rf "$work"
}
make_work() {
    work=$(mktemp -d) || exit 1
    trap end_work EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
}

# ---- waiting ----------------------------------------------------------------

# wait_until SECONDS COMMAND...: the command tried every tenth of a second
# until it holds (true) or the seconds are over (false).
wait_until() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

ended() { ! kill -0 "$1" 2>/dev/null; }
# Waits (10 s at most) for a process this shell started to end: its status
# in $code, or none and a failure while it still runs.
# shellcheck disable=SC2034 # code is the caller's
wait_exit() {
    code=none
    wait_until 10 ended "$1" || return 1
    wait "$1"
    code=$?
    return 0
}
# The same, and a process still running after the 10 s killed.
wait_exit_or_kill() {
    wait_exit "$1" && return
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# ---- the X session ----------------------------------------------------------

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
anchor_in() {
    if [ -z "$anchor_pid" ] || ended "$anchor_pid"; then
        DISPLAY=$display xdotool getdisplaygeometry sleep 86400 >"$work/anchor" 2>/dev/null &
        anchor_pid=$!
    fi
    [ -s "$work/anchor" ] && ! ended "$anchor_pid"
}
start_private_xvfb() {
    local screen=$1 error_log=$2
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -br 3>"$work/display" 2>"$error_log" &
    xvfb_pid=$!
    wait_until 10 test -s "$work/display" || return 1
    display=":$(head -1 "$work/display")"
    wait_until 10 anchor_in
}

# For a check: the tools an X session needs, or a skip; then the server, or
# the line that it did not start with its complaints, and exit 1. The
# server ends with the work folder.
start_x_session() {
    need Xvfb xdotool
    start_private_xvfb "$1" "$work/xvfb.log" || give_up "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# The server, if one was started, ended and waited for.
stop_private_xvfb() {
    if [ -n "$anchor_pid" ]; then
        kill "$anchor_pid" 2>/dev/null
        wait "$anchor_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    anchor_pid=""
    xvfb_pid=""
}

pane() { tmux -L "$socket" capture-pane -p -t "${session:-intro}" "$@"; }
keys() { tmux -L "$socket" send-keys -t "${session:-intro}" "$@"; }
pane_shell() { tmux -L "$socket" display-message -p -t "${session:-intro}" '#{pane_pid}'; }

# Waits for a fixed string in the pane (10 s unless told).
pane_holds() { pane ${pane_history:+-S "-$pane_history"} | grep -qF -- "$1"; }
wait_for_text() { wait_until "${2:-10}" pane_holds "$1"; }

# The intro's window by its title: VORKELUND, or the rate it says for its
# first two seconds.
intro_window_title='^(VORKELUND|exact \(.* Hz\)|.* Hz, .*% speed|smooth, .*)$'

# The show's window id, once it is there (10 s at most).
window_found() { DISPLAY=$display xdotool search --onlyvisible --name "$intro_window_title" 2>/dev/null | head -1; }
window_id() {
    local id
    for _ in $(seq 100); do
        id=$(window_found)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
window_open() { [ -n "$(window_found)" ]; }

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

# The window's title, and a wait (5 s at most) for it to read one.
window_title() { DISPLAY=$display xdotool getwindowname "$1" 2>/dev/null; }
window_titled() { [ "$(window_title "$1")" = "$2" ]; }
wait_for_title() { wait_until 5 window_titled "$1" "$2"; }

# The window's size as WIDTHxHEIGHT, and a wait (3 s at most) for it to
# reach one.
window_size() {
    DISPLAY=$display xdotool getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }'
}
window_sized() { [ "$(window_size "$1")" = "$2" ]; }
wait_for_size() { wait_until 3 window_sized "$1" "$2"; }

# Whether any pixel of the window's picture is lit.
window_lit() {
    DISPLAY=$display import -window "$1" "$work/shot.png" 2>/dev/null &&
        [ "$(convert "$work/shot.png" -format '%[fx:maxima>0]' info: 2>/dev/null)" = 1 ]
}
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
