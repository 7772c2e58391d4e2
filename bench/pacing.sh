#!/usr/bin/env bash
# The real intro's pacing and its cost, measured on a virtual X server:
# the show runs for a while (20 s unless told), every retrace the program
# sees is logged with the host's clock (INTRO_PACING_LOG), and the processor
# time of the process, of its two threads that work (the window's, which
# presents, and the program's) and of its own X server is read from /proc
# before and after, with the program thread's wake-ups (the times it went to
# sleep and was woken, its voluntary context switches).
#
# Usage: bench/pacing.sh [RUN_FOLDER [SECONDS [WIDTHxHEIGHT]]]
#   RUN_FOLDER  the folder with intro and its data files (default build/run)
#   SECONDS     how long to measure the show (default 20)
#   WIDTHxHEIGHT  a window size to measure at instead of the default one
#
# Targets: mean frame period within 0.05% of 1/70.086 s, no refresh lost or
# seen twice, under 2% of one core.
set -u
cd "$(dirname "$0")/.."
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source tests/harness.sh
run_folder_with "${1:-build/run}" intro
seconds=${2:-20}
size=${3:-}
need Xvfb tmux xdotool "$figures_tool"

make_work
socket="intro-pacing-$$"
# shellcheck disable=SC2016 # expanded at exit
at_exit '[ -n "${PACING_KEEP_LOG:-}" ] && cp "$work/retraces.log" "$PACING_KEEP_LOG"'

# A server that does not start shows no window, which is told below.
start_private_xvfb 1920x1200x24 /dev/null

# Without a sound card, so that the measure needs no audio device.
tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
    "cd '$run_folder' && DISPLAY=$display INTRO_PACING_LOG='$work/retraces.log' \
        INTRO_PRESENTER_LOG='$work/presenter.log' ${INTRO_WAKE+INTRO_WAKE='$INTRO_WAKE'} ./intro; sleep 600"
answer_no_to_the_show || give_up "the show's window did not open"
if [ -n "$size" ]; then
    DISPLAY=$display xdotool windowsize "$window" "${size%x*}" "${size#*x}"
fi
pid=$(child_intro "$(pane_shell)")

# The program's thread names itself; the window's is the process's first.
program_thread() {
    local task
    for task in /proc/"$pid"/task/*; do
        [ "$(cat "$task/comm" 2>/dev/null)" = program ] && echo "${task##*/}" && return 0
    done
    return 1
}
task_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/task/$1/stat"; }
task_wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/task/$1/status"; }
sleep 1
tid=$(program_thread || echo "$pid")
# Processor ticks of the process, its X server, the window's thread and the
# program's, and the wake-ups of the program's thread and the window's.
snapshot() {
    echo "$(cpu_ticks "$pid") $(cpu_ticks "$xvfb_pid") $(task_ticks "$pid") $(task_ticks "$tid")" \
        "$(task_wakeups "$tid") $(task_wakeups "$pid")"
}
read -r ticks_before xvfb_before window_before program_before wakeups_before window_wakeups_before \
    <<<"$(snapshot)"
time_before=$(date +%s.%N)
sleep "$seconds"
read -r ticks_after xvfb_after window_after program_after wakeups_after window_wakeups_after \
    <<<"$(snapshot)"
time_after=$(date +%s.%N)
geometry=$(DISPLAY=$display xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')

keys q
wait_until 10 ended "$pid"
# The frames the window never showed, replaced by the next before it came
# to them: the presenter's lateness, beside the program's in the retraces.
never_shown=$(figures presenter-counts "$work/presenter.log" 2>/dev/null | cut -d' ' -f2)

awk -v ticks="$((ticks_after - ticks_before))" -v hz="$(getconf CLK_TCK)" \
    -v xvfb="$((xvfb_after - xvfb_before))" -v window_ticks="$((window_after - window_before))" \
    -v program_ticks="$((program_after - program_before))" -v named="$([ "$tid" != "$pid" ] && echo 1)" \
    -v wakeups="$((wakeups_after - wakeups_before))" \
    -v window_wakeups="$((window_wakeups_after - window_wakeups_before))" \
    -v from="$time_before" -v to="$time_after" -v geometry="$geometry" -v never_shown="${never_shown:-?}" \
    -v period="$(figures refresh-ns vga)" '
    BEGIN { n = 0 }
    {
        t[n] = $1
        k[n] = int($1 / period)
        n++
    }
    END {
        if (n < 2) {
            print "FAIL: too few retraces logged"
            exit 1
        }
        lost = 0; twice = 0; worst = 0; latest = 0
        for (i = 1; i < n; i++) {
            gap = k[i] - k[i - 1]
            if (gap > 1) lost += gap - 1
            if (gap < 1) twice++
            step = t[i] - t[i - 1] - period
            if (step < 0) step = -step
            if (step > worst) worst = step
        }
        for (i = 0; i < n; i++) {
            late = t[i] - k[i] * period
            if (late > latest) latest = late
        }
        mean = (t[n - 1] - t[0]) / (n - 1)
        share = 100 * ticks / hz / (to - from)
        printf "window             %s\n", geometry
        printf "retraces seen      %d\n", n
        printf "mean frame period  %.3f ms (ideal %.3f ms, off by %.4f%%)\n", mean / 1e6, period / 1e6, 100 * (mean - period) / period
        printf "worst frame step   %.3f ms off the period\n", worst / 1e6
        printf "latest wake-up     %.3f ms after its refresh began\n", latest / 1e6
        printf "refreshes lost     %d\n", lost
        printf "refreshes twice    %d\n", twice
        printf "frames not shown   %s (replaced before the window came to them)\n", never_shown
        printf "processor share    %.2f%% of one core\n", share
        printf "X server share     %.2f%% of one core\n", 100 * xvfb / hz / (to - from)
        printf "window thread      %.2f%% of one core, %.2f wake-ups a refresh\n", 100 * window_ticks / hz / (to - from), window_wakeups * period / 1e9 / (to - from)
        if (named)
            printf "program thread     %.2f%% of one core, %.2f wake-ups a refresh\n", 100 * program_ticks / hz / (to - from), wakeups * period / 1e9 / (to - from)
    }' "$work/retraces.log"
