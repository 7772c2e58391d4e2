#!/usr/bin/env bash
# The real intro end to end: the dialogue and the farewell in a terminal
# (a tmux pane), the show in its window on a virtual X server (Xvfb).
#
# Usage: real_intro.sh RUN_FOLDER   (the folder with intro and its data files)
set -u

# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
run_folder_with "${1:-}" intro
# Closing a window is a request from the window manager: a WM_PROTOCOLS
# message carrying WM_DELETE_WINDOW. Xvfb has no manager, so the X helpers
# (tests/tools/x_helpers.cpp) send it.
x_helpers=$run_folder/../tests/x_helpers
need Xvfb tmux xdotool import convert "$x_helpers"

make_work
# Each run gets a tmux server of its own: a server that is just being
# killed may still answer a new session on its socket.
runs=0
socket="intro-e2e-$$-0"
# The dialogue and the farewell are looked for in the pane's last 40 lines.
pane_history=40
end_tmux_servers() {
    for index in $(seq 0 "$runs"); do
        tmux -L "intro-e2e-$$-$index" kill-server >/dev/null 2>&1
    done
}
at_exit end_tmux_servers

start_x_session 1280x1024x24
export DISPLAY="$display"

# A failed case, and the terminal as it was.
fail_showing_terminal() {
    fail "$@"
    echo "--- terminal:"
    pane -S -40 | sed 's/^/    /'
}

# The intro in a fresh 100x32 terminal, run from the run folder. The pane's
# shell notes the terminal's modes before and after, and the exit code. The
# card's sound goes to SDL's silent audio driver, so that runs with sound
# need no audio device; a crash leaves no core in the run folder.
start_intro() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    runs=$((runs + 1))
    socket="intro-e2e-$$-$runs"
    rm -f "$work/exit" "$work/stty.before" "$work/stty.after"
    tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
        "cd '$run_folder' && ulimit -c 0; stty -g >'$work/stty.before'; DISPLAY=$display SDL_AUDIODRIVER=dummy ./intro; code=\$?; stty -g >'$work/stty.after'; echo EXIT=\$code; echo \$code >'$work/exit'; sleep 600"
}
exit_code() {
    if wait_until 15 test -s "$work/exit"; then
        cat "$work/exit"
    else
        echo none
    fi
}

terminal_restored() { [ -s "$work/stty.after" ] && cmp -s "$work/stty.before" "$work/stty.after"; }

intro_pid() { child_intro "$(pane_shell)"; }

# Waits for the end: true for exit code 0 after the farewell. The code is
# left in $code for the case's message.
ended_with_farewell() {
    code=$(exit_code)
    [ "$code" = 0 ] && pane -S -40 | grep -qF "It is over now!"
}

# Dialogue answered 'n' (no sound card), up to the show in its window,
# whose id is left in $window. Not for a subshell: the run's tmux server
# is the caller's from then on.
window=""
start_show() {
    start_intro
    wait_for_text "[Y/n]:" || return 1
    keys n
    window=$(window_id)
}

case_show_ends_with_a_key_and_farewell_in_colour() {
    local name="show ends with a terminal key; farewell in colour; modes restored"
    if ! start_show; then
        fail_showing_terminal "$name: no window after the dialogue"
        return
    fi
    # By now the blue rows are coming and the frame cycles its greys.
    sleep 3
    if ! window_lit "$window"; then
        fail_showing_terminal "$name: window is all black after 3 s"
        return
    fi
    keys q
    local code
    code=$(exit_code)
    local coloured
    coloured=$(pane -e -S -40)
    if [ "$code" != 0 ]; then
        fail_showing_terminal "$name: exit code $code, expected 0"
    elif ! grep -qF "It is over now!" <<<"$coloured"; then
        fail_showing_terminal "$name: no farewell"
    elif ! grep -qF $'\e[93m' <<<"$coloured" || ! grep -qF $'\e[95m' <<<"$coloured" ||
        ! grep -qF $'\e[32m' <<<"$coloured"; then
        fail_showing_terminal "$name: farewell not in yellow, light magenta and green"
    elif ! grep -qF $'\e[39mEXIT=0' <<<"$coloured"; then
        fail_showing_terminal "$name: the terminal's own colour is not back for the prompt"
    elif ! terminal_restored; then
        fail_showing_terminal "$name: stty -g differs from before"
    elif [ -n "$(xdotool search --onlyvisible --name "$intro_window_title" 2>/dev/null)" ]; then
        fail_showing_terminal "$name: window still open"
    else
        pass "$name"
    fi
}

case_ctrl_c_at_the_dialogue() {
    local name="Ctrl-C at the dialogue: ^C, exit 255, modes restored"
    start_intro
    if ! wait_for_text "[Y/n]:"; then
        fail_showing_terminal "$name: no dialogue"
        return
    fi
    keys C-c
    local code
    code=$(exit_code)
    if [ "$code" != 255 ]; then
        fail_showing_terminal "$name: exit code $code, expected 255"
    elif ! pane | grep -q '\[Y/n\]:^C$'; then
        fail_showing_terminal "$name: no ^C after the prompt"
    elif ! terminal_restored; then
        fail_showing_terminal "$name: stty -g differs from before"
    else
        pass "$name"
    fi
}

case_ctrl_c_during_the_show() {
    local name="Ctrl-C during the show: ^C, exit 255, modes restored"
    if ! start_show; then
        fail_showing_terminal "$name: no window after the dialogue"
        return
    fi
    sleep 1
    keys C-c
    local code
    code=$(exit_code)
    if [ "$code" != 255 ]; then
        fail_showing_terminal "$name: exit code $code, expected 255"
    elif ! pane -S -40 | grep -q '^\^C$'; then
        fail_showing_terminal "$name: no ^C in the terminal"
    elif ! terminal_restored; then
        fail_showing_terminal "$name: stty -g differs from before"
    else
        pass "$name"
    fi
}

# Signals from outside end the program as they would without it (128 +
# signal), the terminal put right first. Under a sanitizer a crash signal
# is its report's to end, so only a failing code is asked of those.
case_signals_during_the_show() {
    local signal expected
    for signal_and_code in TERM:143 INT:130 HUP:129 SEGV:any ABRT:any; do
        signal=${signal_and_code%:*}
        expected=${signal_and_code#*:}
        local name="SIG$signal during the show: exit $expected, modes restored"
        if ! start_show; then
            fail_showing_terminal "$name: no window after the dialogue"
            continue
        fi
        sleep 0.5
        local pid
        pid=$(intro_pid)
        if [ -z "$pid" ]; then
            fail_showing_terminal "$name: intro not found"
            continue
        fi
        kill -s "$signal" "$pid"
        local code
        code=$(exit_code)
        if [ "$expected" = any ] && { [ "$code" = none ] || [ "$code" = 0 ]; }; then
            fail_showing_terminal "$name: exit code $code, expected a failure"
        elif [ "$expected" != any ] && [ "$code" != "$expected" ]; then
            fail_showing_terminal "$name: exit code $code, expected $expected"
        elif ! terminal_restored; then
            fail_showing_terminal "$name: stty -g differs from before"
        else
            pass "$name"
        fi
    done
}

case_enter_three_times_plays_with_sound() {
    local name="Enter three times: sound on, Thanx!, show, farewell"
    start_intro
    if ! wait_for_text "[Y/n]:"; then
        fail_showing_terminal "$name: no dialogue"
        return
    fi
    keys Enter Enter Enter
    if ! wait_for_text " Thanx!" || ! window_id >/dev/null; then
        fail_showing_terminal "$name: no Thanx! or no window"
        return
    fi
    sleep 1
    keys q
    local code
    if ! ended_with_farewell; then
        fail_showing_terminal "$name: exit code $code, expected 0 after the farewell"
    else
        pass "$name"
    fi
}

# A cursor key arrives from the terminal as an escape sequence and reaches
# the program as an extended key: its 0 answers the IRQ question, and its
# scan code waits in the buffer, so the show ends after its first frame.
case_cursor_key_at_the_irq_question_ends_the_show_at_once() {
    local name="cursor key at the IRQ question: the show ends by itself"
    start_intro
    if ! wait_for_text "[Y/n]:"; then
        fail_showing_terminal "$name: no dialogue"
        return
    fi
    keys Enter Enter
    if ! wait_for_text "[1,2,...7]:"; then
        fail_showing_terminal "$name: no IRQ question"
        return
    fi
    keys Up
    local code
    if ! ended_with_farewell; then
        fail_showing_terminal "$name: exit code $code, expected 0 after the farewell"
    elif ! pane -S -40 | grep -qF " Thanx!"; then
        fail_showing_terminal "$name: the dialogue did not end"
    else
        pass "$name"
    fi
}

case_window_key_ends_the_show() {
    local name="a key typed into the window ends the show"
    if ! start_show; then
        fail_showing_terminal "$name: no window after the dialogue"
        return
    fi
    sleep 1
    window_key "$window" space
    local code
    if ! ended_with_farewell; then
        fail_showing_terminal "$name: exit code $code, expected 0 after the farewell"
    else
        pass "$name"
    fi
}

case_closing_the_window_ends_the_show() {
    local name="closing the window ends the show normally"
    if ! start_show; then
        fail_showing_terminal "$name: no window after the dialogue"
        return
    fi
    sleep 1
    "$x_helpers" close "$window"
    local code
    if ! ended_with_farewell; then
        fail_showing_terminal "$name: exit code $code, expected 0 after the farewell"
    elif ! terminal_restored; then
        fail_showing_terminal "$name: stty -g differs from before"
    else
        pass "$name"
    fi
}

# No terminal at all (a new session, input from /dev/null): the window
# shows the text screen and is the keyboard, the text goes to stdout. At the
# end the farewell stays in the window until one more key.
case_without_a_terminal_the_window_is_the_console() {
    local name="without a terminal the window shows the dialogue, takes the keys and keeps the farewell"
    (cd "$run_folder" && exec setsid ./intro </dev/null >"$work/out.txt" 2>&1) &
    local pid=$!
    local window
    if ! window=$(window_id); then
        fail_showing_terminal "$name: no window for the dialogue"
        kill "$pid" 2>/dev/null
        return
    fi
    sleep 0.5
    local dialogue_lit=no
    window_lit "$window" && dialogue_lit=yes
    window_key "$window" n
    sleep 2
    window_key "$window" q
    local farewell_window farewell_lit=no
    if farewell_window=$(window_id); then
        sleep 0.5
        window_lit "$farewell_window" && farewell_lit=yes
    fi
    local still_running=no
    kill -0 "$pid" 2>/dev/null && still_running=yes
    window_key "$farewell_window" space
    local code
    wait_exit "$pid"
    if [ "$code" = none ]; then
        kill "$pid" 2>/dev/null
        fail_showing_terminal "$name: still running after the last key"
    elif [ "$still_running" != yes ] || [ "$farewell_lit" != yes ]; then
        fail_showing_terminal "$name: the window did not stay open on the farewell"
    elif [ "$code" != 0 ]; then
        fail_showing_terminal "$name: exit code $code, expected 0"
    elif [ "$dialogue_lit" != yes ]; then
        fail_showing_terminal "$name: the window showed no dialogue"
    elif ! grep -qF "tell me do you have SoundBlaster" "$work/out.txt" ||
        ! grep -qF "It is over now!" "$work/out.txt"; then
        fail_showing_terminal "$name: dialogue or farewell missing from the output"
    else
        pass "$name"
    fi
}

case_no_display_says_so_before_the_dialogue() {
    local name="no display: one line, exit 1, no dialogue"
    local code
    (cd "$run_folder" && env -u DISPLAY -u WAYLAND_DISPLAY ./intro </dev/null >"$work/nodisplay.txt" 2>&1)
    code=$?
    if [ "$code" != 1 ]; then
        fail_showing_terminal "$name: exit code $code, expected 1"
    elif [ "$(wc -l <"$work/nodisplay.txt")" != 1 ] || ! grep -q "cannot open a display" "$work/nodisplay.txt"; then
        fail_showing_terminal "$name: expected one line about the display, got: $(cat "$work/nodisplay.txt")"
    else
        pass "$name"
    fi
}

case_no_display_says_so_before_the_dialogue
case_show_ends_with_a_key_and_farewell_in_colour
case_ctrl_c_at_the_dialogue
case_ctrl_c_during_the_show
case_signals_during_the_show
case_enter_three_times_plays_with_sound
case_cursor_key_at_the_irq_question_ends_the_show_at_once
case_window_key_ends_the_show
case_closing_the_window_ends_the_show
case_without_a_terminal_the_window_is_the_console

finish "the real intro"
