#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP from outside in the dialogue, during the show
# and raced against the end of the show (the farewell is printed and the
# process ends at once, so "during the farewell" is a signal sent right
# after the key that ends the show); Ctrl-C typed; every other signal that
# ends a process by default; a stop and a continue, from outside and by
# Ctrl-Z and fg; the terminal closed with SIGHUP ignored; a signal to a long
# intro-capture run. Every row: killed by that signal (128 + n as the shell
# reports it) or, in a race the program won, a normal end; the terminal's
# modes and colours as they were, no core, nothing left running.
#
# Usage: faults_signals.sh RUN_FOLDER
set -u
# shellcheck source=SCRIPTDIR/faults_support/common.sh
source "$(dirname "$0")/faults_support/common.sh"

declare -A signal_number=([INT]=2 [HUP]=1 [TERM]=15)

# To the show: the dialogue answered 'n', so no audio device is needed.
to_show() {
    wait_for_text "[Y/n]:" || { problem "no dialogue"; return 1; }
    keys n
    wait_for_window || { problem "no window"; return 1; }
}

signal_row() {
    local signal=$1 phase=$2 want=$((128 + ${signal_number[$1]}))
    row_dir=$(row_folder "signal-$signal-$phase")
    row_begin "real intro, SIG$signal in the $phase: exit $want" "$row_dir"
    start_intro
    local pid
    if ! pid=$(intro_pid); then
        problem "intro not found"
    elif [ "$phase" = dialogue ] && ! wait_for_text "[Y/n]:"; then
        problem "no dialogue"
    elif [ "$phase" = show ] && ! to_show; then
        :
    else
        [ "$phase" = show ] && sleep 0.5
        kill -"$signal" "$pid"
    fi
    finish_intro "$want"
    row_end
}

# The key that ends the show, then the signal after a short delay: the
# signal lands while the show shuts down, while the farewell is written or
# after the process has gone. Each delay is a run of its own; the row
# passes when every run ends one of the two defined ways.
farewell_race_row() {
    local signal=$1 want=$((128 + ${signal_number[$1]}))
    local killed=0 finished=0 delay
    row_dir=$(row_folder "signal-$signal-farewell")
    row_begin "real intro, SIG$signal raced against the farewell: exit $want or 0" "$row_dir"
    for delay in 0 0.005 0.02 0.05 0.1; do
        start_intro
        local pid
        if ! pid=$(intro_pid) || ! to_show; then
            finish_intro 0
            break
        fi
        sleep 0.3
        keys q
        sleep "$delay"
        kill -"$signal" "$pid" 2>/dev/null
        # Either outcome is defined; finish_intro checks the terminal.
        local expected=$want
        for _ in $(seq 150); do
            [ -s "$row_dir.exit" ] && break
            sleep 0.1
        done
        [ "$(cat "$row_dir.exit" 2>/dev/null)" = 0 ] && expected=0
        finish_intro "$expected"
        if [ "$expected" = 0 ]; then
            finished=$((finished + 1))
            expect_text "$row_dir.out" "It is over now!"
        else
            killed=$((killed + 1))
        fi
    done
    row_name+=" ($killed killed, $finished ended first)"
    row_end
}

ctrl_c_row() {
    local phase=$1
    row_dir=$(row_folder "ctrl-c-$phase")
    row_begin "real intro, Ctrl-C typed in the $phase: ^C, exit 255" "$row_dir"
    start_intro
    if [ "$phase" = dialogue ]; then
        wait_for_text "[Y/n]:" || problem "no dialogue"
    else
        to_show && sleep 0.5
    fi
    keys C-c
    finish_intro 255
    expect_text "$row_dir.out" "^C"
    row_end
}

# Every other signal whose default action ends the process, with no
# handler of the program's own: sent in the dialogue, under the pane's plain
# sh -c, it still finds the terminal put right first. Those whose default
# also dumps a core run with no room for one, which is theirs, not a crash.
other_ending_signal_row() {
    local signal=$1 core=$2 want
    want=$((128 + $(kill -l "$signal")))
    row_dir=$(row_folder "signal-$signal")
    row_begin "real intro, SIG$signal in the dialogue: the terminal put right, exit $want" "$row_dir"
    [ "$core" = core ] && intro_runner=(prlimit --core=0)
    start_intro
    intro_runner=()
    local pid
    if ! pid=$(intro_pid); then
        problem "intro not found"
    elif ! wait_for_text "[Y/n]:"; then
        problem "no dialogue"
    else
        kill -s "$signal" "$pid"
    fi
    finish_intro "$want"
    row_end
}

# The state letter of a process (T while it is stopped).
process_state() { awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null; }
in_state() { [ "$(process_state "$1")" = "$2" ]; }
wait_for_state() { wait_until 5 in_state "$@"; }
modes_are() { [ "$(stty -F "$1" -g)" = "$2" ]; }
pane_lacks() { ! pane | grep -qF -- "$1"; }

# Under the pane's plain sh -c there is no job control: the kernel drops a
# SIGTSTP (nobody could continue the job), and the program goes on, still
# raw. SIGSTOP, which no program sees, stops it all the same; SIGCONT then
# puts raw mode back and draws the dialogue again over what was written
# meanwhile. Ctrl-C is still a key at the end.
stop_without_job_control_row() {
    row_dir=$(row_folder "signal-TSTP-STOP-CONT")
    row_begin "real intro without job control, SIGTSTP, then SIGSTOP and SIGCONT in the dialogue: raw throughout, redrawn, Ctrl-C ^C and exit 255" "$row_dir"
    start_intro
    local pid tty raw
    tty=$(tmux -L "$socket" display-message -p -t row '#{pane_tty}')
    if ! pid=$(intro_pid) || ! wait_for_text "[Y/n]:"; then
        problem "no dialogue"
    else
        raw=$(stty -F "$tty" -g)
        kill -TSTP "$pid"
        sleep 0.5
        [ "$(process_state "$pid")" = T ] && problem "stopped by a SIGTSTP that nobody could continue"
        [ "$(stty -F "$tty" -g)" = "$raw" ] || problem "not raw after the dropped SIGTSTP"
        kill -STOP "$pid"
        wait_for_state "$pid" T || problem "not stopped by SIGSTOP"
        echo "WRITTEN-WHILE-STOPPED" >"$tty"
        kill -CONT "$pid"
        wait_until 5 modes_are "$tty" "$raw" || problem "not raw after SIGCONT"
        wait_until 5 pane_lacks "WRITTEN-WHILE-STOPPED" || problem "the dialogue was not drawn again"
        pane | grep -qF "[Y/n]:" || problem "no dialogue after SIGCONT"
        keys C-c
    fi
    finish_intro 255
    expect_text "$row_dir.out" "^C"
    row_end
}

# Under an interactive shell with job control: Ctrl-Z in the dialogue and
# a SIGTSTP from outside in the show, each followed by fg. While stopped
# the terminal is the shell's; after fg the dialogue is drawn
# again, its answer is one key as before, and Ctrl-C is still the PC's
# Ctrl-Break.
job_control_row() {
    row_dir=$(row_folder "ctrl-z-fg")
    row_begin "real intro under job control, Ctrl-Z in the dialogue and SIGTSTP in the show, each then fg: the shell's modes while stopped, raw after, Ctrl-C ^C and exit 255" "$row_dir"
    tmux -L "$socket" kill-session -t row >/dev/null 2>&1
    tmux -L "$socket" -f /dev/null new-session -d -s row -x 100 -y 32 \
        "cd '$row_dir' && exec env -i PATH='$PATH' TERM=screen HOME='$row_dir' PS1='$ ' DISPLAY=$display bash --norc --noprofile -i"
    sleep 0.3
    keys "stty -g >'$row_dir.stty.before'; '$intro'" Enter
    local stopped=0 pid tty raw
    tty=$(tmux -L "$socket" display-message -p -t row '#{pane_tty}')
    if ! pid=$(intro_pid) || ! wait_for_text "[Y/n]:"; then
        problem "no dialogue"
    else
        raw=$(stty -F "$tty" -g)
        keys C-z
        if wait_for_state "$pid" T; then
            stopped=$((stopped + 1))
            # The shell's line editor has modes of its own by now.
            wait_for_text "Stopped"
            [ "$(stty -F "$tty" -g)" != "$raw" ] || problem "the terminal stays raw while the job is stopped"
        fi
        keys fg Enter
        wait_until 5 pane_lacks "Stopped" || problem "the dialogue was not drawn again after fg"
        wait_until 5 modes_are "$tty" "$raw" || problem "not raw again after fg"
        keys n
        if ! wait_for_window; then
            problem "no window after fg and 'n': the answer did not count as a key"
        else
            sleep 0.3
            kill -TSTP "$pid"
            wait_for_state "$pid" T && stopped=$((stopped + 1))
            wait_for_text "Stopped"
            keys fg Enter
            wait_until 5 modes_are "$tty" "$raw" || problem "not raw again after fg in the show"
        fi
        keys C-c
    fi
    [ "$stopped" = 2 ] || problem "the job stopped $stopped times of 2"
    [ -n "$pid" ] && wait_until 5 ended "$pid"
    keys "echo \$? >'$row_dir.exit'; stty -g >'$row_dir.stty.after'; echo; echo ROW-ENDED" Enter
    finish_intro 255
    expect_text "$row_dir.out" "^C"
    row_end
}

# SIGHUP ignored, as nohup leaves it, and the terminal closed while the
# dialogue waits for an answer: nobody can give one, so the run ends as
# Ctrl-Break does instead of waiting for ever.
hangup_ignored_row() {
    row_dir=$(row_folder "hangup-ignored")
    row_begin "real intro, SIGHUP ignored and the terminal closed in the dialogue: ends as Ctrl-Break, exit 255" "$row_dir"
    rm -f "$row_dir.exit"
    tmux -L "$socket" kill-session -t row >/dev/null 2>&1
    tmux -L "$socket" -f /dev/null new-session -d -s row -x 100 -y 32 \
        "cd '$row_dir' && env --ignore-signal=HUP sh -c \"DISPLAY=$display '$intro'; echo \\\$? >'$row_dir.exit'\""
    if ! wait_for_text "[Y/n]:"; then
        problem "no dialogue"
    fi
    tmux -L "$socket" kill-session -t row >/dev/null 2>&1
    for _ in $(seq 50); do
        [ -s "$row_dir.exit" ] && break
        sleep 0.1
    done
    expect_exit 255 "$(cat "$row_dir.exit" 2>/dev/null || echo none)"
    row_end
}

if ! have_real_pc; then
    row_skip "real intro signals" "the real intro, Xvfb, tmux or xdotool is missing"
elif ! start_xvfb; then
    row_skip "real intro signals" "Xvfb did not start"
else
    for signal in INT TERM HUP; do
        signal_row "$signal" dialogue
        signal_row "$signal" show
        farewell_race_row "$signal"
    done
    ctrl_c_row dialogue
    ctrl_c_row show
    # signal, whether its default action dumps a core
    for row in "USR1 -" "USR2 -" "ALRM -" "PIPE -" "VTALRM -" "PROF -" "STKFLT -" "PWR -" \
        "RTMIN -" "XCPU core" "XFSZ core" "SYS core" "TRAP core"; do
        read -r signal core <<<"$row"
        other_ending_signal_row "$signal" "$core"
    done
    stop_without_job_control_row
    job_control_row
    hangup_ignored_row
fi

# intro-capture stopped from outside in the middle of a long show, with an
# output of every kind open, beside old files: their hidden files removed,
# every old file as it was (a frame of the --png folder too), and the line
# that names what was not written. Ctrl-C, SIGTERM and SIGHUP, every other
# signal that ends a process by default without a core, the real-time ones
# at both ends, and two that leave a core (with no room for one: the row is
# about the files, and the status the signal gives). Started with SIGHUP
# ignored, as nohup starts it, the capture carries on through a SIGHUP.
capture_row() {
    local signal=$1 ignored=${2:-} want core_limit=unlimited
    # A number or a name, as kill -l turns one into the other.
    if [[ $signal =~ ^[0-9]+$ ]]; then
        want=$((128 + signal))
        signal=$(kill -l "$signal")
    else
        want=$((128 + $(kill -l "$signal")))
    fi
    case $signal in QUIT | ABRT) core_limit=0 ;; esac
    row_dir=$(row_folder "capture-$signal$ignored")
    mkdir -p "$row_dir/frames"
    for file in show.wav show.log frames/frame-000001.png; do echo old >"$row_dir/$file"; done
    row_begin "intro-capture, SIG$signal during a long show${ignored:+, SIGHUP ignored}: exit $want, \
nothing half-written, every old file kept" "$row_dir"
    # A runner may have started us with signals ignored, which a background
    # job would inherit; the row is about each signal's default action.
    (cd "$row_dir" && ulimit -c "$core_limit" &&
        exec env --default-signal ${ignored:+--ignore-signal=HUP} "$capture" --keys '\r\r\r' \
            --frames 10000000 --video show.mkv --gif show.gif --wav show.wav --log show.log \
            --screen show.txt --png frames >"$row_dir.out" 2>"$row_dir.err") &
    pid=$!
    sleep 0.5
    if [ -n "$ignored" ]; then
        kill -HUP "$pid"
        sleep 0.2
        kill -0 "$pid" 2>/dev/null || problem "an ignored SIGHUP ended the capture"
    fi
    kill -"$signal" "$pid"
    # The shell's own line for a job that dumped core ("Quit") is not ours.
    wait "$pid" 2>/dev/null
    expect_exit "$want" "$?"
    expect_text "$row_dir.err" "intro-capture: stopped by SIG$signal; not written: frames/, show.mkv, \
show.gif, show.wav, show.log, show.txt"
    left=$(cd "$row_dir" && find . -mindepth 1 -printf '%P ' | tr ' ' '\n' | sort | tr '\n' ' ')
    [ "$left" = "CT-VOICE.DRV frames frames/frame-000001.png intro6.dat music show.log show.wav " ] ||
        problem "left behind: $left"
    for file in show.wav show.log frames/frame-000001.png; do
        [ "$(cat "$row_dir/$file")" = old ] || problem "$file did not keep what it held"
    done
    row_end
}
for signal in INT TERM HUP ALRM USR1 USR2 PROF VTALRM PWR STKFLT IO 34 64 QUIT ABRT; do
    capture_row "$signal"
done
capture_row TERM -nohup

faults_summary
