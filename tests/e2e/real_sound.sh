#!/usr/bin/env bash
# The real intro's music end to end: a run with the card, its sound written
# by SDL's disk audio driver, against intro-capture's recording of the same
# show. Every silence where one block joins the next must last as long in
# the real run as in the capture, within 1 ms: the real PC hears each block
# from the machine time the program started it, whenever its audio device
# asks for sound.
#
# The disk driver is told not to wait between its buffers, so the intro's
# own audio thread, which waits for each stretch of machine time to come,
# sets its pace.
#
# A refresh the host truly missed (a stall of more than 11 ms, which the
# pacing log shows) puts the sequencer's tick a whole refresh late, as on a
# PC too slow for the show: a join may then be that many refreshes longer.
# A host so loaded that it holds the program up between a retrace and its
# tick starts that block late, which no audio can mend: a run that fails is
# tried once more. Under the sanitizers the program itself is that slow (it
# loses refreshes by the dozen and starts blocks milliseconds late), so there
# the joins are shown, and the run must only end well with its music heard.
#
# Usage: real_sound.sh RUN_FOLDER   (the folder with intro and its data files)
set -u

# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
run_folder_with "${1:-}" intro intro-capture
join_gaps=$run_folder/../tests/join_gaps
need Xvfb tmux xdotool sox "$join_gaps" "$figures_tool"

make_work
socket="intro-sound-$$"

# Seconds of show to hear, and the shortest number of joins that must come:
# the turnaround into the verse, the verse into itself three times and into
# the chorus, within the first 27 s of the pass.
show_seconds=28
fewest_joins=5
# The disk driver writes 16-bit mono at the rate asked for.
device_rate=44100
tolerance_ms=1

start_x_session 1280x1024x24

# The capture: the dialogue answered with Enter three times, 28 s of show.
frames=$((show_seconds * 70))
if ! (cd "$run_folder" && ./intro-capture --keys '\r\r\r' --frames "$frames" \
    --wav "$work/capture.wav" >/dev/null); then
    give_up "intro-capture did not record the music"
fi
capture_rate=$(sox --i -r "$work/capture.wav")
sox "$work/capture.wav" -t s16 -L "$work/capture.raw"

# The real run, the same answers, until the device has written 28 s of show
# and a little more. False, with the reason said, if it did not go through.
real_run() {
    rm -f "$work/exit" "$work/real.raw" "$work/retraces.log"
    tmux -L "$socket" kill-server >/dev/null 2>&1
    tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
        "cd '$run_folder' && ulimit -c 0; DISPLAY=$display INTRO_PACING_LOG='$work/retraces.log' SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='$work/real.raw' SDL_DISKAUDIODELAY=0 ./intro; echo \$? >'$work/exit'; sleep 600"
    if ! wait_for_text "[Y/n]:"; then
        echo "FAIL: no dialogue"
        pane
        return 1
    fi
    keys Enter Enter Enter
    if ! wait_for_text " Thanx!" || ! window_id >/dev/null; then
        echo "FAIL: no Thanx! or no window"
        pane
        return 1
    fi
    wanted_bytes=$(((show_seconds + 1) * device_rate * 2))
    heard_enough() { [ "$(stat -c %s "$work/real.raw" 2>/dev/null || echo 0)" -ge "$wanted_bytes" ]; }
    wait_until $((show_seconds + 20)) heard_enough
    keys q
    wait_until 10 test -s "$work/exit"
    if [ "$(cat "$work/exit" 2>/dev/null)" != 0 ]; then
        echo "FAIL: the intro ended with $(cat "$work/exit" 2>/dev/null || echo nothing), expected 0"
        pane -S -40
        return 1
    fi
    if pane -S -40 | grep -qF "intro: the music went unheard"; then
        echo "FAIL: the disk driver was not heard"
        return 1
    fi
}

# The joins of the real run against the capture's, shown: 0 when each is
# within the tolerance, whole refreshes lost aside; 1 when one is not; 2 when
# too few joins were heard at all.
compare_joins() {
    mapfile -t captured < <("$join_gaps" "$capture_rate" "$work/capture.raw")
    mapfile -t heard < <("$join_gaps" "$device_rate" "$work/real.raw")
    joins=${#captured[@]}
    [ "${#heard[@]}" -lt "$joins" ] && joins=${#heard[@]}
    if [ "$joins" -lt "$fewest_joins" ]; then
        echo "FAIL: $joins joins compared (capture ${#captured[@]}, real ${#heard[@]}), expected $fewest_joins"
        return 2
    fi

    # Refreshes the host missed, from the retraces the program saw: refresh k
    # of the machine's clock begins at k refreshes of 14,268,123 ns, and each is
    # seen less than a refresh late.
    lost=$(figures lost-refreshes "$work/retraces.log")

    local off=0
    late=0
    echo "join  capture ms  real ms  difference   ($lost refreshes lost by the host; within $tolerance_ms ms)"
    for index in $(seq 0 $((joins - 1))); do
        line=$(figures join-verdict $((index + 1)) "${captured[$index]}" "${heard[$index]}" "$lost" "$tolerance_ms")
        echo "$line"
        if [[ $line == *FAIL ]]; then
            off=$((off + 1))
        elif [[ $line =~ \(([0-9]+)\ refresh\ late\) ]]; then
            late=$((late + BASH_REMATCH[1]))
        fi
    done
    if [ "$off" -ne 0 ]; then
        echo "FAIL - $off of $joins joins differ from the capture's by more than $tolerance_ms ms"
        return 1
    fi
    if [ "$late" -gt "$lost" ]; then
        echo "FAIL - the joins are $late refreshes late in all, but the host lost only $lost"
        return 1
    fi
}

attempts=2
$sanitized && attempts=1
result=1
for attempt in $(seq "$attempts"); do
    real_run || break
    compare_joins
    compared=$?
    if [ "$compared" = 0 ]; then
        echo "ok - all $joins joins within $tolerance_ms ms of the capture's"
        result=0
        break
    fi
    if [ "$compared" = 1 ] && $sanitized; then
        echo "ok - the music was heard to the end; under the sanitizers the joins are only shown"
        result=0
        break
    fi
    if [ "$compared" != 1 ] || [ "$attempt" -ge "$attempts" ]; then
        break
    fi
    echo "once more: the host may have held the program up"
done
[ "$result" = 0 ] || fail "the real run's joins are not the capture's"
finish "the real intro's music"
