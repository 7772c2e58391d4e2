#!/usr/bin/env bash
# Whole-run figures of the real intro, side by side with DOSBox running the
# same load on an emulated PC at the same window sizes, each figure the
# median of several runs made in this one run of the script:
#
# - at 640x480 and at 960x720, the processor share of the intro and of its
#   own Xvfb over a show of SECONDS (bench/pacing.sh), and the same for
#   DOSBox under an Xvfb of its own, showing dosbox_load.com (mode 13h and,
#   at every retrace, the 285 colour components the show uploads) with
#   aspect=true and the normal2x or normal3x scaler, so that it shows the
#   same 4:3 picture at the same size. Both programs hand their pixels to
#   their X server, so the cost of showing is the process and its server;
#   the ratio of the sums is the comparison;
# - the intro's two working threads, the window's (presenting) and the
#   program's, and the program thread's wake-ups a refresh;
# - the time from the intro's start to its window being mapped and to the
#   first frame it hands the window, with the sound answer typed ahead; the
#   same from the answer, typed when the question shows; its peak memory;
#   DOSBox's time to its window and its peak memory;
# - intro-capture over 34,000 frames, with and without a PNG every frame.
#
# Usage: bench/whole_run.sh [RUN_FOLDER [RUNS [SECONDS]]]
#   RUN_FOLDER  the folder with intro, intro-capture and their data files
#               (default build/run beside bench/; use a Release build)
#   RUNS        runs per figure (default 5)
#   SECONDS     how long each show is measured (default 20)
# Environment: DOSBOX_CYCLES (default auto) is DOSBox's cycles setting;
# WHOLE_RUN_SIZES (default "640x480 960x720") the window sizes, each one a
# DOSBox scaler gives (640x480, 960x720 or 1280x960); WHOLE_RUN_AGAINST, the
# run folder of an earlier build, measured in turn with this one in the same
# runs, so that a before and after share the machine's moods.
#
# Needs Xvfb, tmux, xdotool, the build's stamped_exec (a start time on the
# clock the pacing log uses), nasm, dosbox and hyperfine; a part whose tools are missing is
# skipped and says so, and the script then ends with 77, as a test does.
set -u
# The run folder as given, from wherever the script is called.
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
run_folder_with "${1:-$(dirname "$0")/../build/run}" intro
cd "$(dirname "$0")/.." || exit 1
bench_folder=$(pwd)/bench
runs=${2:-5}
seconds=${3:-20}
cycles=${DOSBOX_CYCLES:-auto}
against=""
if [ -n "${WHOLE_RUN_AGAINST:-}" ]; then
    against=$(cd "$WHOLE_RUN_AGAINST" && pwd) || exit 1
fi
sizes=${WHOLE_RUN_SIZES:-640x480 960x720}
capture_frames=34000

have() { command -v "$1" >/dev/null 2>&1; }
stamped_exec=$run_folder/../bench/stamped_exec
need Xvfb tmux xdotool "$stamped_exec" "$figures_tool"
make_work
socket="intro-whole-run-$$"
dosbox_pid=""
# shellcheck disable=SC2016 # expanded at exit
at_exit '[ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null'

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

# Each measure gets a virtual X server of its own, started as bench/pacing.sh
# starts its own; one that does not start shows no window, which is told.
own_xvfb() {
    rm -f "$work/display"
    start_private_xvfb 1920x1200x24 /dev/null
}
drop_xvfb() {
    stop_private_xvfb
    xvfb_pid=""
}

# The intro started as a terminal user starts it, with the clock readings of
# its start written just before the program image replaces the launcher (on
# the monotonic clock of the pacing log, and the wall clock of this script).
cat >"$work/launch.sh" <<'EOF'
#!/usr/bin/env bash
cd "$1" || exit 1
sleep 0.5 # the answer is typed while nothing reads the terminal yet
export DISPLAY="$2" INTRO_PACING_LOG="$3"
exec "$5" "$4" ./intro
EOF
chmod +x "$work/launch.sh"

# One start of the intro, the sound answer typed ahead (before anything
# reads the terminal) or, with "asked", once the question shows: start to
# first frame handed over and start to window mapped, or answer to each
# (ms); peak memory (KiB) after a few seconds of show.
intro_start() {
    local folder=$1
    shift
    local log="$work/start.log" stamp="$work/start.t0" window="" mapped="" pid peak answered=""
    rm -f "$log" "$stamp"
    own_xvfb
    tmux -L "$socket" -f /dev/null new-session -d -s start -x 100 -y 32 \
        "'$work/launch.sh' '$folder' '$display' '$log' '$stamp' '$stamped_exec'"
    if [ "${1:-}" = asked ]; then
        session=start wait_for_text "[Y/n]:" || true
        answered=$(now)
    fi
    # Without a sound card, as in bench/pacing.sh: no audio device needed.
    tmux -L "$socket" send-keys -t start n
    pid=$(tmux -L "$socket" display-message -p -t start '#{pane_pid}')
    for _ in $(seq 1000); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --name "$intro_window_title" 2>/dev/null | head -1)
        if [ -n "$window" ]; then
            mapped=$(now)
            break
        fi
        sleep 0.002
    done
    sleep 4
    peak=$(peak_kib "$pid")
    tmux -L "$socket" send-keys -t start q
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    tmux -L "$socket" kill-session -t start >/dev/null 2>&1
    drop_xvfb
    if [ -z "$mapped" ] || [ ! -s "$log" ] || [ ! -s "$stamp" ]; then
        echo "FAIL: the intro did not show its window" >&2
        return 1
    fi
    read -r start_mono start_wall <"$stamp"
    first_retrace=$(head -1 "$log")
    # From the start, or from the answer: the retrace on the wall clock.
    awk -v m="$start_mono" -v w="$start_wall" -v r="$first_retrace" -v shown="$mapped" \
        -v peak="$peak" -v answered="$answered" 'BEGIN {
            from = answered != "" ? answered * 1e3 : w / 1e6
            printf "%.1f %.1f %d\n", (w + r - m) / 1e6 - from, shown * 1e3 - from, peak }'
}

# One run of DOSBox showing the load at a window size: the processor share
# of DOSBox and of its X server (% of one core) over the show, start to
# window (ms), peak memory (KiB), whether the program ended on a key as it
# should (1) or had to be killed (0), and the window's size.
dosbox_run() {
    local size=$1 started window="" mapped="" before after server_before server_after
    local t_before t_after peak clean=0 geometry
    own_xvfb
    started=$(now)
    DISPLAY=$display SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox-$size.conf" -noconsole \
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
        drop_xvfb
        return 1
    fi
    sleep 1
    geometry=$(DISPLAY=$display xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    before=$(cpu_seconds "$dosbox_pid")
    server_before=$(cpu_seconds "$xvfb_pid")
    t_before=$(now)
    sleep "$seconds"
    after=$(cpu_seconds "$dosbox_pid")
    server_after=$(cpu_seconds "$xvfb_pid")
    t_after=$(now)
    peak=$(peak_kib "$dosbox_pid")
    window_key "$window" space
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
    drop_xvfb
    awk -v b="$before" -v a="$after" -v sb="$server_before" -v sa="$server_after" \
        -v tb="$t_before" -v ta="$t_after" -v s="$started" -v m="$mapped" -v peak="$peak" \
        -v clean="$clean" -v geometry="$geometry" 'BEGIN {
            printf "%.2f %.2f %.1f %d %d %s\n", 100 * (a - b) / (ta - tb), 100 * (sa - sb) / (ta - tb),
                (m - s) * 1e3, peak, clean, geometry }'
}

# One show of the intro in the folder at a window size (bench/pacing.sh):
# processor shares of the process and its X server, mean period, worst
# step, refreshes lost and seen twice, the window's and the program's
# threads, the program's wake-ups a refresh, the window's size.
intro_pacing() {
    if ! "$bench_folder/pacing.sh" "$1" "$seconds" "$2" >"$work/pacing.out"; then
        cat "$work/pacing.out" >&2
        return 1
    fi
    awk '/^window  / { geometry = $2 }
         /^mean frame period/ { mean = $4 }
         /^worst frame step/ { worst = $4 }
         /^refreshes lost/ { lost = $3 }
         /^refreshes twice/ { twice = $3 }
         /^processor share/ { share = $3 }
         /^X server share/ { server = $4 }
         /^window thread/ { window = $3 }
         /^program thread/ { program = $3; wakeups = $7 }
         END { print share + 0, server + 0, mean, worst, lost, twice, window + 0, program + 0,
                     wakeups, geometry }' "$work/pacing.out"
}

dosbox_ready=0
if have dosbox && have nasm; then
    mkdir -p "$work/drive"
    nasm -f bin "$bench_folder/dosbox_load.asm" -o "$work/drive/dosload.com" || exit 1
    # DOSBox's picture is 640x400 at normal2x and 960x600 at normal3x;
    # aspect=true stretches it to 4:3, as a monitor shows it and the intro
    # does.
    for size in $sizes; do
        case $size in
        640x480) scaler=normal2x ;;
        960x720) scaler=normal3x ;;
        1280x960) scaler=normal4x ;;
        *)
            echo "no DOSBox scaler shows the picture at $size" >&2
            exit 1
            ;;
        esac
        cat >"$work/dosbox-$size.conf" <<EOF
[sdl]
fullscreen=false
output=surface
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
aspect=true
scaler=$scaler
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
    done
    dosbox_ready=1
else
    echo "skipped: DOSBox side (dosbox or nasm is not installed)"
    parts_skipped=1
fi

: >"$work/start.txt" >"$work/answer.txt" >"$work/earlier-start.txt" >"$work/earlier-answer.txt"
for size in $sizes; do
    : >"$work/intro-$size.txt"
    : >"$work/earlier-$size.txt"
    : >"$work/dosbox-$size.txt"
done
for run in $(seq "$runs"); do
    echo "run $run of $runs" >&2
    for size in $sizes; do
        intro_pacing "$run_folder" "$size" >>"$work/intro-$size.txt" || exit 1
        echo "  intro $size: $(tail -1 "$work/intro-$size.txt")" >&2
        if [ -n "$against" ]; then
            intro_pacing "$against" "$size" >>"$work/earlier-$size.txt" || exit 1
            echo "  earlier intro $size: $(tail -1 "$work/earlier-$size.txt")" >&2
        fi
        if [ "$dosbox_ready" = 1 ]; then
            # One retry: DOSBox now and then fails to open its window.
            if ! dosbox_run "$size" >>"$work/dosbox-$size.txt" &&
                ! dosbox_run "$size" >>"$work/dosbox-$size.txt"; then
                echo "FAIL: DOSBox did not run the load twice in a row" >&2
                exit 1
            fi
            echo "  DOSBox $size: $(tail -1 "$work/dosbox-$size.txt")" >&2
        fi
    done
    intro_start "$run_folder" >>"$work/start.txt" || exit 1
    intro_start "$run_folder" asked >>"$work/answer.txt" || exit 1
    echo "  start: $(tail -1 "$work/start.txt"); after the answer: $(tail -1 "$work/answer.txt")" >&2
    if [ -n "$against" ]; then
        intro_start "$against" >>"$work/earlier-start.txt" || exit 1
        intro_start "$against" asked >>"$work/earlier-answer.txt" || exit 1
    fi
done

column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
column_worst() { awk -v c="$2" '{ print $c }' "$1" | sort -g | tail -1; }
sum_median() { awk '{ print $1 + $2 }' "$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }
# The sizes a window was seen at, with how many runs saw each.
geometries() { awk -v c="$2" '{ print $c }' "$1" | sort | uniq -c | awk '{ printf "%s%s (%d)", sep, $2, $1; sep = ", " }'; }
row() { printf "  %-16s %9s %9s %9s\n" "$@"; }

echo "machine"
echo "  processor          $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) logical cores"
echo "  kernel             $(uname -sr)"
echo "  X server           Xvfb $(dpkg-query -W -f '${Version}' xvfb 2>/dev/null || echo '?'), screen 1920x1200x24, one for each program"
echo "  SDL                $(pkg-config --modversion sdl2 2>/dev/null || echo '?'), video driver ${SDL_VIDEODRIVER:-x11 (default)}"
[ "$dosbox_ready" = 1 ] && echo "  DOSBox             $(dosbox --version 2>/dev/null | sed -n 's/^DOSBox version \([^,]*\).*/\1/p' | head -1), cycles=$cycles, output=surface, aspect=true, no sound"
echo "medians of $runs runs, ${seconds} s of show each; processor shares in % of one core"
for size in $sizes; do
    intro="$work/intro-$size.txt"
    dosbox="$work/dosbox-$size.txt"
    echo "at $size"
    row "" process "X server" sum
    row intro "$(column_median "$intro" 1)" "$(column_median "$intro" 2)" "$(sum_median "$intro")"
    earlier="$work/earlier-$size.txt"
    if [ -s "$earlier" ]; then
        row "earlier intro" "$(column_median "$earlier" 1)" "$(column_median "$earlier" 2)" \
            "$(sum_median "$earlier")"
        row "intro / earlier" "$(ratio "$(column_median "$intro" 1)" "$(column_median "$earlier" 1)")" \
            "$(ratio "$(column_median "$intro" 2)" "$(column_median "$earlier" 2)")" \
            "$(ratio "$(sum_median "$intro")" "$(sum_median "$earlier")")"
    fi
    if [ "$dosbox_ready" = 1 ]; then
        row DOSBox "$(column_median "$dosbox" 1)" "$(column_median "$dosbox" 2)" "$(sum_median "$dosbox")"
        row "intro / DOSBox" "$(ratio "$(column_median "$intro" 1)" "$(column_median "$dosbox" 1)")" \
            "$(ratio "$(column_median "$intro" 2)" "$(column_median "$dosbox" 2)")" \
            "$(ratio "$(sum_median "$intro")" "$(sum_median "$dosbox")")"
        echo "  windows            intro $(geometries "$intro" 10); DOSBox $(geometries "$dosbox" 6)"
    fi
    echo "  intro's threads    window (presenting) $(column_median "$intro" 7), program $(column_median "$intro" 8)"
    [ -s "$earlier" ] && echo "  earlier's threads  window (presenting) $(column_median "$earlier" 7), program $(column_median "$earlier" 8)"
    echo "  program wake-ups   $(column_median "$intro" 9) a refresh"
    echo "  mean frame period  $(column_median "$intro" 3) ms (ideal $(figures refresh-ms) ms)"
    echo "  worst frame step   $(column_median "$intro" 4) ms off the period (worst run $(column_worst "$intro" 4))"
    echo "  refreshes lost     $(column_median "$intro" 5) (worst run $(column_worst "$intro" 5))"
    echo "  refreshes twice    $(column_median "$intro" 6) (worst run $(column_worst "$intro" 6))"
done
echo "intro, start with the answer typed ahead"
echo "  to first frame     $(column_median "$work/start.txt" 1) ms (first retrace of the show)"
echo "  to window mapped   $(column_median "$work/start.txt" 2) ms"
echo "  peak memory        $(column_median "$work/start.txt" 3) KiB (VmHWM)"
echo "intro, the answer typed when the question shows"
echo "  answer to frame    $(column_median "$work/answer.txt" 1) ms (first retrace of the show)"
echo "  answer to window   $(column_median "$work/answer.txt" 2) ms (window mapped)"
echo "  peak memory        $(cat "$work/start.txt" "$work/answer.txt" | awk '{ print $3 }' | sort -g | tail -1) KiB at most"
if [ -s "$work/earlier-start.txt" ]; then
    echo "earlier intro, the same starts"
    echo "  to first frame     $(column_median "$work/earlier-start.txt" 1) ms, to window mapped $(column_median "$work/earlier-start.txt" 2) ms"
    echo "  answer to frame    $(column_median "$work/earlier-answer.txt" 1) ms, answer to window $(column_median "$work/earlier-answer.txt" 2) ms"
    echo "  peak memory        $(column_median "$work/earlier-start.txt" 3) KiB (VmHWM)"
fi
if [ "$dosbox_ready" = 1 ]; then
    cat "$work"/dosbox-*.txt >"$work/dosbox-all.txt"
    echo "DOSBox showing dosbox_load.com"
    echo "  to window          $(column_median "$work/dosbox-all.txt" 3) ms"
    echo "  peak memory        $(column_median "$work/dosbox-all.txt" 4) KiB (VmHWM)"
    echo "  ended on its key   $(awk '{ s += $5 } END { print s }' "$work/dosbox-all.txt") of $(wc -l <"$work/dosbox-all.txt") runs"
fi

if have hyperfine; then
    capture="$run_folder/intro-capture --keys '\\r\\r\\r' --frames $capture_frames"
    (cd "$run_folder" && hyperfine --runs "$runs" --warmup 1 --style none \
        --export-csv "$work/capture.csv" \
        --prepare "rm -rf '$work/png' && mkdir '$work/png'" \
        -n plain "$capture" \
        -n png "$capture --png '$work/png'" >/dev/null) || exit 1
    echo "intro-capture, $capture_frames frames with sound (hyperfine)"
    awk -F, -v frames="$capture_frames" -v hz="$(figures refresh-hz)" 'NR > 1 {
        printf "  %-17s  %.3f s, %.1f us a frame, %.0f times real time\n",
            $1 == "plain" ? "no PNG" : "PNG each frame", $4, 1e6 * $4 / frames, frames / hz / $4 }' \
        "$work/capture.csv"
else
    echo "skipped: intro-capture timing (hyperfine is not installed)"
    parts_skipped=1
fi
[ -z "${parts_skipped:-}" ] || exit 77
