#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP from outside in the dialogue, during the show
# and raced against the end of the show (the farewell is printed and the
# process ends at once, so "during the farewell" is a signal sent right
# after the key that ends the show); Ctrl-C typed; a signal to a long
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

if ! have_real_pc; then
    row_skip "real intro signals" "the real intro, Xvfb or tmux is missing"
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
fi

# intro-capture stopped from outside in the middle of a long show.
for signal in INT TERM HUP; do
    want=$((128 + ${signal_number[$signal]}))
    row_dir=$(row_folder "capture-$signal")
    row_begin "intro-capture, SIG$signal during a long show: exit $want" "$row_dir"
    # A runner may have started us with SIGINT ignored, which a background
    # job would inherit; the row is about the signal's default action.
    (cd "$row_dir" && ulimit -c unlimited &&
        exec env --default-signal=INT,TERM,HUP "$capture" --keys n --frames 10000000 \
            >"$row_dir.out" 2>"$row_dir.err") &
    pid=$!
    sleep 0.5
    kill -"$signal" "$pid"
    wait "$pid"
    expect_exit "$want" "$?"
    row_end
done

faults_summary
