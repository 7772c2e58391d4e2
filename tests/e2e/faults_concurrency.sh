#!/usr/bin/env bash
# Ten runs at once in one folder: intro-capture with sound (each recording
# its own log), and the real intro in ten terminals on one X server. All
# read the same data files; none may disturb another, change a file, leave a
# process or a terminal behind.
#
# Usage: faults_concurrency.sh RUN_FOLDER
set -u
# shellcheck source=SCRIPTDIR/faults_support/common.sh
source "$(dirname "$0")/faults_support/common.sh"

runs=10

row_dir=$(row_folder "capture-ten")
row_begin "intro-capture, $runs runs at once in one folder: each exit 0, the same transcript and driver log" "$row_dir"
pids=()
for i in $(seq "$runs"); do
    (cd "$row_dir" && ulimit -c unlimited &&
        exec "$capture" --keys '\r\r\r' --frames 400 --log "log.$i" >"$row_dir.out.$i" \
            2>"$row_dir.err.$i") &
    pids+=($!)
done
for i in $(seq "$runs"); do
    wait "${pids[$((i - 1))]}"
    expect_exit 0 "$?"
done
# The headless PC is deterministic: every run saw what the first saw.
for i in $(seq 2 "$runs"); do
    cmp -s "$row_dir.out.1" "$row_dir.out.$i" || problem "run $i printed something else"
    # Standard error holds only the line that names the run's own log.
    sed "s/^wrote log\.$i: /wrote log.1: /" "$row_dir.err.$i" | cmp -s "$row_dir.err.1" - ||
        problem "run $i said something else: $(head -1 "$row_dir.err.$i")"
    cmp -s "$row_dir/log.1" "$row_dir/log.$i" || problem "run $i called the driver otherwise"
done
expect_text "$row_dir.out.1" "It is over now!"
expect_text "$row_dir.err.1" "wrote log.1: "
grep -q 'function 6 ' "$row_dir/log.1" || problem "no block was played"
rm -f "$row_dir"/log.*
row_end

if ! have_real_pc; then
    row_skip "real intro, $runs at once" "the real intro, Xvfb, tmux or xdotool is missing"
elif ! start_xvfb; then
    row_skip "real intro, $runs at once" "Xvfb did not start"
else
    row_dir=$(row_folder "real-ten")
    row_begin "real intro, $runs at once in one folder: each window, each farewell, exit 0, terminals restored" "$row_dir"
    for i in $(seq "$runs"); do
        tmux -L "$socket" -f /dev/null new-session -d -s "run$i" -x 100 -y 32 \
            "cd '$row_dir' && ulimit -c unlimited && stty -g >'$row_dir.stty.before.$i'; DISPLAY=$display '$intro'; code=\$?; stty -g >'$row_dir.stty.after.$i'; echo \$code >'$row_dir.exit.$i'; sleep 600"
    done
    for i in $(seq "$runs"); do
        answered=no
        for _ in $(seq 100); do
            if tmux -L "$socket" capture-pane -p -t "run$i" | grep -qF "[Y/n]:"; then
                tmux -L "$socket" send-keys -t "run$i" n
                answered=yes
                break
            fi
            sleep 0.1
        done
        [ "$answered" = yes ] || problem "run $i showed no dialogue"
    done
    windows=0
    for _ in $(seq 100); do
        windows=$(DISPLAY=$display xdotool search --onlyvisible --name "$intro_window_title" 2>/dev/null | wc -l)
        [ "$windows" -ge "$runs" ] && break
        sleep 0.1
    done
    [ "$windows" -ge "$runs" ] || problem "only $windows of $runs windows opened"
    sleep 1
    for i in $(seq "$runs"); do
        tmux -L "$socket" send-keys -t "run$i" q
    done
    for i in $(seq "$runs"); do
        code=none
        for _ in $(seq 150); do
            [ -s "$row_dir.exit.$i" ] && code=$(cat "$row_dir.exit.$i") && break
            sleep 0.1
        done
        [ "$code" = 0 ] || problem "run $i exits $code"
        tmux -L "$socket" capture-pane -p -S -100 -t "run$i" | grep -qF "It is over now!" ||
            problem "run $i shows no farewell"
        cmp -s "$row_dir.stty.before.$i" "$row_dir.stty.after.$i" ||
            problem "run $i left its terminal's modes changed"
        tmux -L "$socket" kill-session -t "run$i" >/dev/null 2>&1
    done
    if window_outlives_program; then
        problem "a window is still open"
    fi
    row_end
fi

faults_summary
