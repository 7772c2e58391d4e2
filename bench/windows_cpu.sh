#!/usr/bin/env bash
# The processor time of the Windows PC under Wine against the real PC's
# window, both showing the show at 960x720 on an Xvfb of their own, in one
# run of this script: for each, the share of one core that the program and
# its X server take over SECONDS of the show, Wine's own processes (its
# server and services) counted with the program, so that the Windows
# figure is an upper bound of what Windows itself would take. The Windows
# PC is measured twice, drawing its 8-bit DIB through StretchDIBits (as it
# does) and a 32-bit DIB through the shared software scaler
# (INTRO_WINDOWS_DIB=32), the choice this measure made.
#
# Usage: bench/windows_cpu.sh [RUN_FOLDER [WINDOWS_RUN_FOLDER [SECONDS]]]
#   RUN_FOLDER          the host build's run/ (default build/run)
#   WINDOWS_RUN_FOLDER  the Windows build's run/ (default build/windows/run)
#   SECONDS             how long each show is measured (default 10)
set -u
cd "$(dirname "$0")/.." || exit 1
run_folder=$(cd "${1:-build/run}" && pwd) || exit 1
windows_folder=$(cd "${2:-build/windows/run}" && pwd) || exit 1
seconds=${3:-10}
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source tests/harness.sh
need Xvfb xdotool
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || skip "wine64 is not installed"
make_work
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winealsa.drv,winepulse.drv=d"
"$wine" wineboot --init >/dev/null 2>&1
# Wine's server and services end with the run, before its prefix goes.
at_exit '/usr/lib/wine/wineserver -k 2>/dev/null; /usr/lib/wine/wineserver -w 2>/dev/null'

ticks_of() {
    local total=0 pid
    for pid in "$@"; do
        [ -r "/proc/$pid/stat" ] && total=$((total + $(cpu_ticks "$pid")))
    done
    echo "$total"
}
# Every process of this run's Wine prefix: the program, the Wine server and
# Wine's services.
wine_processes() {
    grep -lzx "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}

# measure NAME COMMAND...: the percentage of one core the show and its X
# server took, "program+server".
measure() {
    local name=$1
    shift
    start_private_xvfb 1280x1024x24 "$work/xvfb.log" || give_up "Xvfb did not start"
    (cd "$work/show" && DISPLAY=$display "$@" </dev/null >/dev/null 2>&1) &
    local started=$!
    window_id >/dev/null || give_up "$name: no window"
    sleep 3
    local pids
    pids=$(if [ "$name" = linux ]; then echo "$started"; child_intro "$started"; else wine_processes; fi)
    # shellcheck disable=SC2086 # one pid a word
    local before after server_before server_after
    # shellcheck disable=SC2086 # one pid a word
    before=$(ticks_of $pids)
    server_before=$(cpu_ticks "$xvfb_pid")
    sleep "$seconds"
    # shellcheck disable=SC2086
    after=$(ticks_of $pids)
    server_after=$(cpu_ticks "$xvfb_pid")
    local hz
    hz=$(getconf CLK_TCK)
    result=$(awk -v p=$((after - before)) -v s=$((server_after - server_before)) -v t="$seconds" -v hz="$hz" \
        'BEGIN { printf "%.1f %.1f", 100 * p / hz / t, 100 * s / hz / t }')
    echo "$name: program ${result% *}%, X server ${result#* }% of one core"
    # shellcheck disable=SC2086
    kill $pids "$started" 2>/dev/null
    [ "$name" = linux ] || /usr/lib/wine/wineserver -k 2>/dev/null
    wait "$started" 2>/dev/null
    stop_private_xvfb
}

mkdir -p "$work/show"
cp "$windows_folder"/intro.exe "$run_folder"/intro "$run_folder"/intro6.dat "$run_folder"/music \
    "$run_folder"/CT-VOICE.DRV "$work/show/"
measure linux env SDL_AUDIODRIVER=dummy ./intro --keys n
linux=$result
measure "windows, 8-bit DIB" "$wine" ./intro.exe --keys n
eight=$result
measure "windows, 32-bit DIB" env INTRO_WINDOWS_DIB=32 "$wine" ./intro.exe --keys n
wide=$result
awk -v l="$linux" -v e="$eight" -v w="$wide" 'BEGIN {
    split(l, a, " "); split(e, b, " "); split(w, c, " ")
    printf "with the X server: linux %.1f%%, windows 8-bit %.1f%% (%.2f of linux), 32-bit %.1f%% (%.2f)\n",
        a[1] + a[2], b[1] + b[2], (b[1] + b[2]) / (a[1] + a[2]), c[1] + c[2], (c[1] + c[2]) / (a[1] + a[2])
}'
