#!/usr/bin/env bash
# Whole-run figures of the real intro, side by side with DOSBox running the
# same load on an emulated PC, each figure the median of several runs:
#
# - the intro's processor share and pacing over a show of SECONDS under Xvfb
#   (bench/pacing.sh, once per run);
# - DOSBox's processor share over the same time under an Xvfb started the
#   same way, showing dosbox_load.com: mode 13h and, at every retrace, the
#   285 colour components the show uploads; and our share as a ratio of its;
# - the time from the intro's start to the first frame it hands the window
#   and to its window being mapped, with the sound answer typed ahead, and
#   its peak memory; DOSBox's time to its window and its peak memory;
# - intro-capture over 34,000 frames, with and without a PNG every frame.
#
# Usage: bench/whole_run.sh [RUN_FOLDER [RUNS [SECONDS]]]
#   RUN_FOLDER  the folder with intro, intro-capture and their data files
#               (default build/run beside bench/; use a Release build)
#   RUNS        runs per figure (default 5)
#   SECONDS     how long each show is measured (default 20)
# Environment: DOSBOX_CYCLES (default auto) is DOSBox's cycles setting.
#
# Needs Xvfb, tmux, xdotool, python3 (a start time on the clock the pacing
# log uses), nasm, dosbox and hyperfine; a part whose tools are missing is
# skipped and says so.
set -u
# The run folder as given, from wherever the script is called.
if [ -n "${1:-}" ]; then
    run_folder=$(cd "$1" && pwd) || exit 1
else
    run_folder=$(cd "$(dirname "$0")/../build/run" && pwd) || exit 1
fi
cd "$(dirname "$0")/.."
bench_folder=$(pwd)/bench
runs=${2:-5}
seconds=${3:-20}
cycles=${DOSBOX_CYCLES:-auto}
capture_frames=34000

have() { command -v "$1" >/dev/null 2>&1; }
for tool in Xvfb tmux xdotool python3; do
    if ! have "$tool"; then
        echo "skipped: $tool is not installed"
        exit 0
    fi
done

# shellcheck source=SCRIPTDIR/../scripts/x_session.sh
source scripts/x_session.sh
work=$(mktemp -d)
socket="intro-whole-run-$$"
dosbox_pid=""
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# The median of the numbers on standard input, one a line.
median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "n/a"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Seconds of processor time the process has used, user and system.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
now() { echo "$EPOCHREALTIME"; }

# The same virtual X server as bench/pacing.sh starts for itself; one that
# does not start shows no window, which the runs tell.
start_private_xvfb 1920x1200x24 /dev/null

# The intro started as a terminal user starts it, with the clock readings of
# its start written just before the program image replaces the launcher (on
# the monotonic clock of the pacing log, and the wall clock of this script).
cat >"$work/launch.sh" <<'EOF'
#!/usr/bin/env bash
cd "$1" || exit 1
sleep 0.5 # the answer is typed while nothing reads the terminal yet
export DISPLAY="$2" INTRO_PACING_LOG="$3"
exec python3 -c '
import os, sys, time
with open(sys.argv[1], "w") as out:
    out.write("%d %d\n" % (time.monotonic_ns(), time.time_ns()))
os.execv("./intro", ["./intro"])' "$4"
EOF
chmod +x "$work/launch.sh"

# One start of the intro: start to first frame handed over, start to window
# mapped (both ms), peak memory (KiB) after a few seconds of show.
intro_start() {
    local log="$work/start.log" stamp="$work/start.t0" window="" mapped="" pid
    rm -f "$log" "$stamp"
    tmux -L "$socket" -f /dev/null new-session -d -s start -x 100 -y 32 \
        "'$work/launch.sh' '$run_folder' '$display' '$log' '$stamp'"
    # Without a sound card, as in bench/pacing.sh: no audio device needed.
    tmux -L "$socket" send-keys -t start n
    pid=$(tmux -L "$socket" display-message -p -t start '#{pane_pid}')
    for _ in $(seq 1000); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --name '^VORKELUND$' 2>/dev/null | head -1)
        if [ -n "$window" ]; then
            mapped=$(now)
            break
        fi
        sleep 0.005
    done
    sleep 4
    local peak
    peak=$(peak_kib "$pid")
    tmux -L "$socket" send-keys -t start q
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    tmux -L "$socket" kill-session -t start >/dev/null 2>&1
    if [ -z "$mapped" ] || [ ! -s "$log" ] || [ ! -s "$stamp" ]; then
        echo "FAIL: the intro did not show its window" >&2
        return 1
    fi
    read -r start_mono start_wall <"$stamp"
    first_retrace=$(head -1 "$log")
    awk -v m="$start_mono" -v w="$start_wall" -v r="$first_retrace" -v shown="$mapped" -v peak="$peak" \
        'BEGIN { printf "%.1f %.1f %d\n", (r - m) / 1e6, shown * 1e3 - w / 1e6, peak }'
}

# One run of DOSBox showing the load: processor share (% of one core) over
# the show, start to window (ms), peak memory (KiB), and whether the program
# ended on a key as it should (1) or had to be killed (0).
dosbox_run() {
    local started window="" mapped="" before after t_before t_after peak clean=0
    started=$(now)
    DISPLAY=$display SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" -noconsole \
        >"$work/dosbox.out" 2>&1 &
    dosbox_pid=$!
    for _ in $(seq 1000); do
        window=$(DISPLAY=$display xdotool search --name 'Program: *DOSLOAD' 2>/dev/null | head -1)
        if [ -n "$window" ]; then
            mapped=$(now)
            break
        fi
        sleep 0.005
    done
    if [ -z "$window" ]; then
        echo "DOSBox did not run the load:" >&2
        tail -5 "$work/dosbox.out" >&2
        kill "$dosbox_pid" 2>/dev/null
        wait "$dosbox_pid" 2>/dev/null
        dosbox_pid=""
        return 1
    fi
    sleep 1
    before=$(cpu_seconds "$dosbox_pid")
    t_before=$(now)
    sleep "$seconds"
    after=$(cpu_seconds "$dosbox_pid")
    t_after=$(now)
    peak=$(peak_kib "$dosbox_pid")
    DISPLAY=$display xdotool key --window "$window" space 2>/dev/null
    for _ in $(seq 50); do
        if ! kill -0 "$dosbox_pid" 2>/dev/null; then
            clean=1
            break
        fi
        sleep 0.1
    done
    kill "$dosbox_pid" 2>/dev/null
    wait "$dosbox_pid" 2>/dev/null
    dosbox_pid=""
    awk -v b="$before" -v a="$after" -v tb="$t_before" -v ta="$t_after" -v s="$started" \
        -v m="$mapped" -v peak="$peak" -v clean="$clean" \
        'BEGIN { printf "%.2f %.1f %d %d\n", 100 * (a - b) / (ta - tb), (m - s) * 1e3, peak, clean }'
}

dosbox_ready=0
if have dosbox && have nasm; then
    mkdir -p "$work/drive"
    nasm -f bin "$bench_folder/dosbox_load.asm" -o "$work/drive/dosload.com" || exit 1
    cat >"$work/dosbox.conf" <<EOF
[sdl]
fullscreen=false
output=surface
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
[cpu]
core=auto
cycles=$cycles
[mixer]
nosound=true
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[midi]
mpu401=none
[autoexec]
mount c "$work/drive"
c:
dosload.com
exit
EOF
    dosbox_ready=1
else
    echo "skipped: DOSBox side (dosbox or nasm is not installed)"
fi

: >"$work/pacing.txt" >"$work/dosbox.txt" >"$work/start.txt"
for run in $(seq "$runs"); do
    echo "run $run of $runs" >&2
    if ! "$bench_folder/pacing.sh" "$run_folder" "$seconds" >"$work/pacing.out"; then
        cat "$work/pacing.out" >&2
        exit 1
    fi
    awk '/^mean frame period/ { mean = $4 }
         /^worst frame step/ { worst = $4 }
         /^refreshes lost/ { lost = $3 }
         /^refreshes twice/ { twice = $3 }
         /^processor share/ { share = $3; sub(/%/, "", share) }
         END { print share, mean, worst, lost, twice }' "$work/pacing.out" >>"$work/pacing.txt"
    if [ "$dosbox_ready" = 1 ]; then
        # One retry: DOSBox now and then fails to open its window.
        if ! dosbox_run >>"$work/dosbox.txt" && ! dosbox_run >>"$work/dosbox.txt"; then
            echo "FAIL: DOSBox did not run the load twice in a row" >&2
            exit 1
        fi
    fi
    intro_start >>"$work/start.txt" || exit 1
    for figures in pacing dosbox start; do
        [ -s "$work/$figures.txt" ] && echo "  $figures: $(tail -1 "$work/$figures.txt")" >&2
    done
done

column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
intro_share=$(column_median "$work/pacing.txt" 1)

echo "machine"
echo "  processor          $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) logical cores"
echo "  kernel             $(uname -sr)"
echo "  X server           Xvfb $(dpkg-query -W -f '${Version}' xvfb 2>/dev/null || echo '?'), screen 1920x1200x24"
echo "  SDL                $(pkg-config --modversion sdl2 2>/dev/null || echo '?'), video driver ${SDL_VIDEODRIVER:-x11 (default)}"
[ "$dosbox_ready" = 1 ] && echo "  DOSBox             $(dosbox --version 2>/dev/null | sed -n 's/^DOSBox version \([^,]*\).*/\1/p' | head -1), cycles=$cycles, output=surface, no sound"
echo "medians of $runs runs"
echo "intro, ${seconds} s show under Xvfb (bench/pacing.sh)"
echo "  processor share    ${intro_share}% of one core"
echo "  mean frame period  $(column_median "$work/pacing.txt" 2) ms (ideal 14.268 ms)"
echo "  worst frame step   $(column_median "$work/pacing.txt" 3) ms off the period"
echo "  refreshes lost     $(column_median "$work/pacing.txt" 4) (worst run $(awk '{ print $4 }' "$work/pacing.txt" | sort -g | tail -1))"
echo "  refreshes twice    $(column_median "$work/pacing.txt" 5) (worst run $(awk '{ print $5 }' "$work/pacing.txt" | sort -g | tail -1))"
echo "intro, start with the answer typed ahead"
echo "  to first frame     $(column_median "$work/start.txt" 1) ms (first retrace of the show)"
echo "  to window mapped   $(column_median "$work/start.txt" 2) ms"
echo "  peak memory        $(column_median "$work/start.txt" 3) KiB (VmHWM)"
if [ "$dosbox_ready" = 1 ]; then
    dosbox_share=$(column_median "$work/dosbox.txt" 1)
    echo "DOSBox showing dosbox_load.com, ${seconds} s"
    echo "  processor share    ${dosbox_share}% of one core"
    echo "  to window          $(column_median "$work/dosbox.txt" 2) ms"
    echo "  peak memory        $(column_median "$work/dosbox.txt" 3) KiB (VmHWM)"
    echo "  ended on its key   $(awk '{ s += $4 } END { print s }' "$work/dosbox.txt") of $runs runs"
    echo "  intro / DOSBox     $(awk -v a="$intro_share" -v b="$dosbox_share" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }') of its processor share"
fi

if have hyperfine; then
    capture="$run_folder/intro-capture --keys '\\r\\r\\r' --frames $capture_frames"
    (cd "$run_folder" && hyperfine --runs "$runs" --warmup 1 --style none \
        --export-json "$work/capture.json" \
        --prepare "rm -rf '$work/png' && mkdir '$work/png'" \
        -n plain "$capture" \
        -n png "$capture --png '$work/png'" >/dev/null) || exit 1
    python3 - "$work/capture.json" "$capture_frames" <<'EOF'
import json, sys
frames = int(sys.argv[2])
print("intro-capture, %d frames with sound (hyperfine)" % frames)
for result in json.load(open(sys.argv[1]))["results"]:
    label = "no PNG" if result["command"] == "plain" else "PNG each frame"
    median = result["median"]
    print("  %-17s  %.3f s, %.1f us a frame, %.0f times real time"
          % (label, median, 1e6 * median / frames, frames / 70.086 / median))
EOF
else
    echo "skipped: intro-capture timing (hyperfine is not installed)"
fi
