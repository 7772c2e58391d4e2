#!/usr/bin/env bash
# The real intro left running for a long while (10 minutes unless told) on a
# virtual X server, past the frame counter's wrap at 32,768 frames (7 min
# 48 s): every retrace is logged with the host's clock (INTRO_PACING_LOG),
# and the pacing is judged minute by minute, so that a drift or a stall late
# in the run shows. The process's memory is read at the start and the end,
# and the show must still end with a key, the farewell and exit code 0.
#
# Usage: bench/soak_real.sh [RUN_FOLDER [SECONDS]]
#   RUN_FOLDER  the folder with intro and its data files (default build/run)
#   SECONDS     how long to run the show (default 600)
#
# Targets, in every minute and over the whole run: mean frame period within
# 0.05% of 1/70.086 s, no refresh lost or seen twice; under 2% of one core
# over the run; resident memory at the end no more than 1 MiB above the
# start.
set -u
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
run_folder_with "${1:-$(dirname "$0")/../build/run}" intro
seconds=${2:-600}

need Xvfb tmux xdotool "$figures_tool"

make_work
socket="intro-soak-$$"
# shellcheck disable=SC2016 # expanded at exit
at_exit '[ -n "${SOAK_KEEP_LOG:-}" ] && cp "$work/retraces.log" "$SOAK_KEEP_LOG"'

# The show runs over copies, so the run folder's files stay as they are.
cp "$run_folder/intro6.dat" "$run_folder/music" "$run_folder/CT-VOICE.DRV" "$work/"
sha256sum "$work/intro6.dat" "$work/music" "$work/CT-VOICE.DRV" >"$work/data.sha256"

# A server that does not start shows no window, which is told below.
start_private_xvfb 1280x1024x24 /dev/null

# Without a sound card, so that the run needs no audio device.
tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
    "cd '$work' && DISPLAY=$display INTRO_PACING_LOG='$work/retraces.log' '$run_folder/intro'; echo \$? >'$work/exit'; sleep 600"
answer_no_to_the_show || give_up "the show's window did not open"
pid=$(child_intro "$(pane_shell)")

resident_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
sleep 1
ticks_before=$(cpu_ticks "$pid")
resident_before=$(resident_kib)
time_before=$(date +%s.%N)
sleep "$seconds"
ended "$pid" && give_up "the intro ended by itself during the soak"
ticks_after=$(cpu_ticks "$pid")
resident_after=$(resident_kib)
time_after=$(date +%s.%N)

keys q
wait_until 10 test -s "$work/exit"
code=$(cat "$work/exit" 2>/dev/null || echo none)
farewell=no
tmux -L "$socket" capture-pane -p -S -40 -t intro | grep -qF "It is over now!" && farewell=yes

status=0
if [ "$code" != 0 ] || [ "$farewell" != yes ]; then
    echo "FAIL: after the soak the intro exits $code, farewell shown: $farewell"
    status=1
fi
if ! (cd "$work" && sha256sum --quiet -c data.sha256); then
    echo "FAIL: a data file changed during the soak"
    status=1
fi

awk -v ticks="$((ticks_after - ticks_before))" -v hz="$(getconf CLK_TCK)" \
    -v from="$time_before" -v to="$time_after" \
    -v rss_from="$resident_before" -v rss_to="$resident_after" -v period="$(figures refresh-ns vga)" '
    BEGIN { n = 0; per_minute = 60e9 }
    { t[n] = $1; k[n] = int($1 / period); n++ }
    function judge(label, first, last,    i, gap, lost, twice, mean, off, ok) {
        lost = 0; twice = 0
        for (i = first + 1; i <= last; i++) {
            gap = k[i] - k[i - 1]
            if (gap > 1) lost += gap - 1
            if (gap < 1) twice++
        }
        mean = (t[last] - t[first]) / (last - first)
        off = 100 * (mean - period) / period
        ok = (off < 0.05 && off > -0.05 && lost == 0 && twice == 0)
        printf "%-10s %7d retraces  mean %.4f ms (%+.4f%%)  lost %d  twice %d  %s\n",
            label, last - first, mean / 1e6, off, lost, twice, ok ? "ok" : "OFF TARGET"
        return ok
    }
    END {
        if (n < 2) { print "FAIL: too few retraces logged"; exit 1 }
        good = 1; first = 0; minute = 1
        for (i = 1; i < n; i++) {
            if (t[i] - t[first] >= per_minute || i == n - 1) {
                if (i - first > 1 && !judge(sprintf("minute %d", minute), first, i)) good = 0
                first = i; minute++
            }
        }
        if (!judge("whole run", 0, n - 1)) good = 0
        share = 100 * ticks / hz / (to - from)
        printf "frames             %d (the counter wraps after 32,768)\n", n
        printf "processor share    %.2f%% of one core\n", share
        printf "resident memory    %d KiB at the start, %d KiB at the end\n", rss_from, rss_to
        if (share >= 2) good = 0
        if (rss_to - rss_from > 1024) good = 0
        print good ? "soak: on target" : "soak: OFF TARGET"
        exit !good
    }' "$work/retraces.log" || status=1
exit "$status"
