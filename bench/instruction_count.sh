#!/usr/bin/env bash
# Instructions per frame of the whole real intro, counted by valgrind's
# callgrind: a figure that does not drift with the machine's load, as the
# processor shares of bench/whole_run.sh do. The intro runs without a card
# under its own Xvfb at the window size given; once the show has run for a
# while, the counts are zeroed, and SECONDS later written out; they
# are split by thread:
#
# - the program's thread, per frame step it ran (calls of frameStep);
# - the window's thread, which presents, per frame it presented (calls of
#   the processor presenter's present), SDL and X11 included;
#
# and given with the share of each that is the kernel's: none, as callgrind
# sees only the process's own instructions (bench/tools/callgrind_report.cpp
# reads the dumps). Under callgrind the process runs
# tens of times slower, so the show loses refreshes; the counts are per
# frame actually run, which is what does not depend on that.
#
# Usage: bench/instruction_count.sh [RUN_FOLDER [SECONDS [WIDTHxHEIGHT]]]
#   RUN_FOLDER    the folder with intro and its data files (default
#                 build/run; a Release build with debug information, or any)
#   SECONDS       how long to count (default 10)
#   WIDTHxHEIGHT  the window's size (default 960x720)
set -u
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
run_folder_with "${1:-$(dirname "$0")/../build/run}" intro
seconds=${2:-10}
size=${3:-960x720}

report=$run_folder/../bench/callgrind_report
need Xvfb tmux xdotool valgrind callgrind_control "$report"

make_work
socket="intro-count-$$"
# shellcheck disable=SC2016 # expanded at exit
at_exit '[ -n "${COUNT_KEEP:-}" ] && cp -r "$work/counted" "$COUNT_KEEP"'

start_x_session 1920x1200x24
tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
    "cd '$run_folder' && DISPLAY=$display exec valgrind --tool=callgrind --separate-threads=yes \
        --callgrind-out-file='$work/callgrind.out' ./intro 2>'$work/valgrind.log'"
# Valgrind takes its time to start the program.
wait_for_text "[Y/n]:" 120 || give_up "the intro did not ask under valgrind: $(cat "$work/valgrind.log")"
keys n
window=$(window_id) || give_up "the show's window did not open"
DISPLAY=$display xdotool windowsize "$window" "${size%x*}" "${size#*x}"
pid=$(pane_shell)
# Past the first frames and the resize, into the show's steady state.
sleep 5
callgrind_control -z "$pid" >/dev/null 2>&1
sleep "$seconds"
callgrind_control --dump=counted "$pid" >/dev/null 2>&1
geometry=$(DISPLAY=$display xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
mkdir -p "$work/counted" && mv "$work"/callgrind.out.1-* "$work/counted/"
keys q
wait_until 30 ended "$pid"

"$report" "$work/counted" "$geometry" "$seconds"
