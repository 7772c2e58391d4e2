# shellcheck shell=bash
# DOSBox as the DOS PC of the checks: a folder of its own as drive C:, a
# generated config, a fixed speed and a timeout on every run.
#
# The sourcing script gives DOS_RUN (the folder the DOS build made for a
# user) and HOST_RUN (intro-capture's folder) as its two arguments; the
# checks' own DOS programs are in DOS_CHECKS, beside DOS_RUN. This file
# checks them, makes $work (removed at exit) and skips the whole check, with
# exit code 77, when DOSBox or the DOS build is missing.
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../harness.sh"

DOS_RUN=${1:?usage: $0 DOS_RUN_FOLDER HOST_RUN_FOLDER}
HOST_RUN=${2:?usage: $0 DOS_RUN_FOLDER HOST_RUN_FOLDER}
DOS_RUN=$(realpath "$DOS_RUN")
run_folder_with "$HOST_RUN" intro-capture
HOST_RUN=$run_folder
DOS_CHECKS=$DOS_RUN/../dos-checks

need dosbox nasm "$figures_tool"
if [ ! -f "$DOS_RUN/INTRO.COM" ] || [ ! -f "$DOS_CHECKS/CAPTURE.COM" ]; then
    skip "the DOS build is missing (cmake --build build --target dos)"
fi

make_work

# The checks' own DOS helpers: SCREEN.COM reads the text screen back,
# KEYS.COM types ahead for the program that runs next, V86.COM leaves DOS
# running in virtual 8086 mode, as under a memory manager.
helpers=$work/helpers
mkdir -p "$helpers"
nasm -f bin -o "$helpers/SCREEN.COM" "$(dirname "${BASH_SOURCE[0]}")/screen_dump.asm" &&
    nasm -f bin -o "$helpers/KEYS.COM" "$(dirname "${BASH_SOURCE[0]}")/type_keys.asm" &&
    nasm -f bin -o "$helpers/V86.COM" "$(dirname "${BASH_SOURCE[0]}")/virtual_8086.asm" ||
    give_up "nasm fails on the DOS helpers"

# A fixed speed, so that a loaded machine runs the same instructions per
# emulated millisecond, only slower; the emulated PC's timing, which paces
# the show and the card, is the same on every machine. 20,000 cycles are far
# more than a frame needs.
dosbox_cycles=20000

# A fresh drive C: with the DOS build's files: dos_drive NAME gives its path.
dos_drive() {
    local drive=$work/$1
    mkdir -p "$drive"
    cp "$DOS_RUN"/INTRO.COM "$DOS_CHECKS"/CAPTURE.COM "$DOS_RUN"/CT-VOICE.DRV \
        "$DOS_RUN"/intro6.dat "$DOS_RUN"/music "$helpers"/*.COM "$drive"/
    echo "$drive"
}

# write_run_bat DRIVE COMMAND...: RUN.BAT runs the commands, writes the last
# one's exit code to EXIT.TXT and then the text screen to SCREEN.BIN. The
# DOSBox shell has no %ERRORLEVEL%; "if errorlevel N" is true for codes of N
# and more, so the codes the programs give are asked from the highest down.
# With DOS_PRELUDE=V86.COM in the environment, every run starts with V86.COM,
# so the check's programs run in virtual 8086 mode, as under a memory
# manager; if V86.COM fails, EXIT.TXT says so and nothing else runs.
write_run_bat() {
    local drive=$1 code
    shift
    {
        printf '@echo off\r\n'
        if [ -n "${DOS_PRELUDE:-}" ]; then
            printf '%s\r\nif errorlevel 1 goto prelude\r\n' "$DOS_PRELUDE"
        fi
        printf '%s\r\n' "$@"
        for code in 255 203 100 73 70 64 5 2 1; do
            printf 'if errorlevel %s goto e%s\r\n' "$code" "$code"
        done
        printf 'echo 0>EXIT.TXT\r\ngoto done\r\n'
        for code in 255 203 100 73 70 64 5 2 1; do
            printf ':e%s\r\necho %s>EXIT.TXT\r\ngoto done\r\n' "$code" "$code"
        done
        printf ':prelude\r\necho %s-failed>EXIT.TXT\r\n' "${DOS_PRELUDE:-prelude}"
        printf ':done\r\nSCREEN.COM\r\n'
    } >"$drive/RUN.BAT"
}

# The config: the drive mounted, RUN.BAT run, DOSBox gone. The card as the
# intro's defaults have it: a Sound Blaster 16 at 220h, IRQ 7, DMA 1. Wave
# captures go to the drive's folder.
write_config() {
    local drive=$1
    cat >"$drive.conf" <<CONF
[sdl]
output=surface
[dosbox]
memsize=16
captures=$drive.captures
[render]
aspect=true
scaler=normal3x
[cpu]
core=normal
cputype=386
cycles=fixed $dosbox_cycles
[mixer]
rate=44100
[sblaster]
sbtype=sb16
sbbase=220
irq=7
dma=1
hdma=5
oplmode=none
[speaker]
pcspeaker=false
tandy=off
disney=false
[autoexec]
mount c "$drive"
c:
call RUN.BAT
exit
CONF
    mkdir -p "$drive.captures"
}

# run_unattended DRIVE SECONDS: DOSBox with no window and no sound device,
# for a run that needs no keys; fails when it overruns.
run_unattended() {
    local drive=$1 seconds=$2
    write_config "$drive"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 "$seconds" \
        dosbox -conf "$drive.conf" >"$drive.log" 2>&1
}

# screen_text DRIVE: the text screen RUN.BAT read back, as 25 lines with
# their trailing spaces removed (intro-capture --screen's form).
screen_text() {
    [ -f "$1/SCREEN.BIN" ] && figures screen-text "$1/SCREEN.BIN"
}

# exit_code DRIVE: what RUN.BAT wrote, or "none".
exit_code() {
    if [ -f "$1/EXIT.TXT" ]; then
        tr -d ' \r\n' <"$1/EXIT.TXT"
    else
        echo none
    fi
}

# ---------------------------------------------------------------------------
# DOSBox in a window of a private X server, for the checks that type keys
# into it (xdotool) or take its picture; they need Xvfb and xdotool.

dosbox_pid=""
dosbox_window=""

# start_windowed DRIVE SECONDS: DOSBox in its window, its id in
# $dosbox_window. DOSBox sometimes fails to open its window on a freshly
# started X server, so a start that shows no window in 10 s is tried again,
# three times in all. Sound goes to no device; wave captures still record.
start_windowed() {
    local drive=$1 seconds=$2 try
    write_config "$drive"
    if [ -z "$display" ]; then
        start_private_xvfb 1280x1024x24 "$work/xvfb.log" || return 1
        # shellcheck disable=SC2016 # expanded at exit, when the step runs
        at_exit '[ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null'
    fi
    for try in 1 2 3; do
        DISPLAY=$display SDL_AUDIODRIVER=dummy timeout -k 5 "$seconds" \
            dosbox -conf "$drive.conf" >"$drive.log" 2>&1 &
        dosbox_pid=$!
        dosbox_window_or_end() {
            dosbox_window=$(DISPLAY=$display xdotool search --onlyvisible --name DOSBox 2>/dev/null | head -1)
            [ -n "$dosbox_window" ] || ended "$dosbox_pid"
        }
        wait_until 10 dosbox_window_or_end && [ -n "$dosbox_window" ] && return 0
        echo "DOSBox showed no window (try $try): $(tail -2 "$drive.log" | tr '\n' ' ')"
        kill "$dosbox_pid" 2>/dev/null
        wait "$dosbox_pid" 2>/dev/null
    done
    return 1
}

# The window's title names the running program: "Program: INTRO".
dosbox_running() { window_title "$dosbox_window" | grep -q "Program: *$1"; }
wait_for_program() { wait_until "${2:-10}" dosbox_running "$1"; }

# Keys typed into DOSBox's window, one after the other, each released
# through the server (window_key says why).
dosbox_keys() {
    local key
    DISPLAY=$display xdotool windowfocus --sync "$dosbox_window" 2>/dev/null
    for key in "$@"; do
        window_key "$dosbox_window" "$key"
    done
}

# A window that closes while it is being read can leave import waiting on
# the server for good, so it has a few seconds.
dosbox_screenshot() {
    DISPLAY=$display timeout -k 2 10 import -window "$dosbox_window" "$1"
}

# Waits for DOSBox to end; fails when its timeout had to stop it.
wait_for_dosbox() {
    local code=0
    wait "$dosbox_pid" || code=$?
    dosbox_pid=""
    [ "$code" -ne 124 ] && [ "$code" -ne 137 ]
}
