# shellcheck shell=bash
# DOSBox as the DOS PC of the checks: a folder of its own as drive C:, a
# generated config, a fixed speed and a timeout on every run.
#
# The sourcing script gives DOS_RUN (the folder the DOS build made) and
# HOST_RUN (intro-capture's folder) as its two arguments; this file checks
# them, makes $work (removed at exit) and skips the whole check, with exit
# code 77, when DOSBox or the DOS build is missing.
set -u

DOS_RUN=${1:?usage: $0 DOS_RUN_FOLDER HOST_RUN_FOLDER}
HOST_RUN=${2:?usage: $0 DOS_RUN_FOLDER HOST_RUN_FOLDER}
capture=$HOST_RUN/intro-capture

if ! command -v dosbox >/dev/null; then
    echo "skipped: dosbox is not installed"
    exit 77
fi
if [ ! -f "$DOS_RUN/INTRO.COM" ] || [ ! -f "$DOS_RUN/CAPTURE.COM" ]; then
    echo "skipped: the DOS build is missing (cmake --build build --target dos)"
    exit 77
fi

work=$(mktemp -d)
cleanup_steps=()
cleanup() {
    local step
    for step in "${cleanup_steps[@]}"; do
        eval "$step"
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A fixed speed, so that a loaded machine runs the same instructions per
# emulated millisecond, only slower; the emulated PC's timing, which paces
# the show and the card, is the same on every machine. 20,000 cycles are far
# more than a frame needs.
dosbox_cycles=20000

# A fresh drive C: with the DOS build's files: dos_drive NAME gives its path.
dos_drive() {
    local drive=$work/$1
    mkdir -p "$drive"
    cp "$DOS_RUN"/INTRO.COM "$DOS_RUN"/CAPTURE.COM "$DOS_RUN"/CT-VOICE.DRV \
        "$DOS_RUN"/intro6.dat "$DOS_RUN"/music "$drive"/
    echo "$drive"
}

# write_run_bat DRIVE COMMAND: RUN.BAT runs the command and writes its exit
# code to EXIT.TXT. The DOSBox shell has no %ERRORLEVEL%; "if errorlevel N"
# is true for codes of N and more, so the codes the programs give are asked
# from the highest down.
write_run_bat() {
    local drive=$1 command=$2 code
    {
        printf '@echo off\r\n%s\r\n' "$command"
        for code in 255 203 100 73 70 64 5 2 1; do
            printf 'if errorlevel %s goto e%s\r\n' "$code" "$code"
        done
        printf 'echo 0>EXIT.TXT\r\ngoto done\r\n'
        for code in 255 203 100 73 70 64 5 2 1; do
            printf ':e%s\r\necho %s>EXIT.TXT\r\ngoto done\r\n' "$code" "$code"
        done
        printf ':done\r\n'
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

# exit_code DRIVE: what RUN.BAT wrote, or "none".
exit_code() {
    if [ -f "$1/EXIT.TXT" ]; then
        tr -d ' \r\n' <"$1/EXIT.TXT"
    else
        echo none
    fi
}

passed=0
failed=0
pass() {
    echo "ok: $1"
    passed=$((passed + 1))
}
fail() {
    echo "FAILED: $1"
    failed=$((failed + 1))
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
