#!/usr/bin/env bash
# Each data file missing, empty, one byte short, exact, longer, unreadable, a
# directory or a dangling symlink, and the folder that holds them one that
# may not be searched, on intro-capture and on the real intro:
# every row ends with its exit code and line, then the PC's own line naming
# the file and its folder where the intro stopped for it, the terminal as it
# was, no core, nothing left running and the files unchanged.
#
# Usage: faults_data_files.sh RUN_FOLDER
set -u
# shellcheck source=SCRIPTDIR/faults_support/common.sh
source "$(dirname "$0")/faults_support/common.sh"

# Mode 000 stops only a user without root's override: as root, the row
# reads as nobody, if this machine lets us become nobody.
as_reader=()
unreadable_skip=""
if [ "$(id -u)" -eq 0 ]; then
    # nobody must also reach the programs and the row folders: the programs
    # are run from copies beside the rows, as the build folder may lie
    # where only root may go.
    mkdir -p "$work/programs"
    cp "$capture" "$work/programs/"
    capture=$work/programs/intro-capture
    if [ -x "$intro" ]; then
        cp "$intro" "$work/programs/"
        intro=$work/programs/intro
    fi
    chmod -R a+rX "$work/programs"
    if setpriv --reuid=65534 --regid=65534 --clear-groups \
        sh -c "'$capture' --help && test -r '$work' && test -x '$work'" >/dev/null 2>&1; then
        as_reader=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    else
        unreadable_skip="running as root and nobody cannot be had or cannot reach the programs, so mode 000 is still readable"
    fi
fi

damage() {
    local file=$row_dir/$1
    case $2 in
    missing) rm "$file" ;;
    empty) : >"$file" ;;
    another) printf '\351\020\000CT' >"$file" && head -c 600 /dev/zero >>"$file" ;;
    short) truncate -s -1 "$file" ;;
    half) truncate -s $(($(stat -c %s "$file") / 2)) "$file" ;;
    forty) truncate -s 40 "$file" ;;
    exact) ;;
    longer) head -c 1000 /dev/urandom >>"$file" ;;
    oversized) truncate -s 65520 "$file" ;;
    unreadable) chmod 000 "$file" ;;
    directory) rm "$file" && mkdir "$file" ;;
    dangling) rm "$file" && ln -s "$1.gone" "$file" ;;
    # The folder, which the file is the first the intro opens in.
    unsearchable) chmod a-x "$row_dir" ;;
    esac
}

# The PC's own line after the intro's, naming the file and its folder, for
# each way a data file can fail; none where the intro runs on.
note_for() {
    local file=$1 variant=$2 folder=$3 want=$4
    [ "$want" = 0 ] || [ "$want" = 255 ] && return
    case $variant in
    missing) echo "intro: $file is not in $folder; start the intro from the folder that holds its data files" ;;
    empty | short) echo "intro: $file in $folder is too short: " ;;
    unreadable) echo "intro: $file in $folder may not be read by this user" ;;
    directory) echo "intro: $file in $folder is a directory, not a data file" ;;
    dangling) echo "intro: $file in $folder links to $file.gone, which is not there" ;;
    unsearchable) echo "intro: the folder $folder may not be searched by this user, so $file in it cannot be opened; allow it (chmod a+x $folder)" ;;
    esac
}

# The PC's line for a driver that is not ours, or ours cut short.
driver_note() {
    case $1 in
    empty | another) echo "intro: CT-VOICE.DRV in $2 is not one of our voice drivers" ;;
    *) echo "intro: CT-VOICE.DRV in $2 is cut short: " ;;
    esac
}

# The answers that reach each file: the picture and the driver are read
# without sound, the music only with it.
answers_for() {
    case $1 in
    music) echo sound ;;
    *) echo silent ;;
    esac
}

capture_row() {
    local file=$1 variant=$2 want=$3 line=$4
    row_dir=$(row_folder "capture-$file-$variant")
    damage "$file" "$variant"
    row_begin "intro-capture, $file $variant: exit $want" "$row_dir"
    local keys='n'
    [ "$(answers_for "$file")" = sound ] && keys='\r\r\r'
    local runner=()
    case $variant in unreadable | unsearchable) runner=("${as_reader[@]}") ;; esac
    (cd "$row_dir" && ulimit -c unlimited && exec "${runner[@]}" "$capture" --keys "$keys" --frames 3) \
        >"$row_dir.out" 2>"$row_dir.err"
    code=$?
    expect_exit "$want" "$code"
    [ -n "$line" ] && expect_text "$row_dir.out" "$line"
    note=$(note_for "$file" "$variant" "$row_dir" "$want")
    if [ -n "$note" ]; then
        expect_text "$row_dir.err" "$note"
    else
        expect_no_text "$row_dir.err" "intro:"
    fi
    if [ "$file" = CT-VOICE.DRV ] && [ "$want" != 0 ]; then
        expect_no_text "$row_dir.out" "[Y/n]"
    else
        expect_text "$row_dir.out" "[Y/n]:"
    fi
    [ "$want" = 0 ] && expect_text "$row_dir.out" "It is over now!"
    row_end
}

real_row() {
    local file=$1 variant=$2 want=$3 line=$4
    row_dir=$(row_folder "real-$file-$variant")
    damage "$file" "$variant"
    row_begin "real intro, $file $variant: exit $want" "$row_dir"
    local runner=()
    case $variant in unreadable | unsearchable) runner=("${as_reader[@]}") ;; esac
    intro_runner=("${runner[@]}")
    start_intro SDL_AUDIODRIVER=dummy
    intro_runner=()
    if [ "$file" = CT-VOICE.DRV ] && [ "$want" != 0 ]; then
        finish_intro "$want"
        expect_no_text "$row_dir.out" "[Y/n]"
    elif ! wait_for_text "[Y/n]:"; then
        problem "no dialogue"
        finish_intro "$want"
    else
        if [ "$(answers_for "$file")" = sound ]; then
            keys Enter && sleep 0.2 && keys Enter && sleep 0.2 && keys Enter
        else
            keys n
        fi
        if [ "$want" = 0 ]; then
            wait_for_window || problem "no window"
            sleep 0.5
            keys q
        fi
        finish_intro "$want"
        [ "$want" = 0 ] && expect_text "$row_dir.out" "It is over now!"
    fi
    [ -n "$line" ] && expect_text "$row_dir.out" "$line"
    note=$(note_for "$file" "$variant" "$row_dir" "$want")
    if [ -n "$note" ]; then
        expect_text "$row_dir.out" "$note"
        # After the intro's own lines: the last thing the intro wrote.
        [ "$(grep -av '^$' "$row_dir.out" | grep -av ROW-ENDED | tail -1)" = "$(grep -aF -- "$note" "$row_dir.out" | tail -1)" ] ||
            problem "the note is not the last line"
    else
        expect_no_complaint "$row_dir.out"
    fi
    row_end
}

# file, variant, exit code, a line the run must show ("" for none).
rows=(
    "intro6.dat missing 2 Runtime error 002 at "
    "intro6.dat empty 100 Runtime error 100 at "
    "intro6.dat short 100 Runtime error 100 at "
    "intro6.dat exact 0"
    "intro6.dat longer 0"
    "intro6.dat unreadable 5 Runtime error 005 at "
    "intro6.dat directory 5 Runtime error 005 at "
    "intro6.dat dangling 2 Runtime error 002 at "
    "music missing 2 Runtime error 002 at "
    "music empty 100 Runtime error 100 at "
    "music short 100 Runtime error 100 at "
    "music exact 0"
    "music longer 0"
    "music unreadable 5 Runtime error 005 at "
    "music directory 5 Runtime error 005 at "
    "music dangling 2 Runtime error 002 at "
    "CT-VOICE.DRV missing 1 Couldn't load CT-VOICE.DRV"
    "CT-VOICE.DRV empty 0"
    "CT-VOICE.DRV short 0"
    "CT-VOICE.DRV exact 0"
    "CT-VOICE.DRV longer 0"
    "CT-VOICE.DRV oversized 255 Not enough memory to load CT-VOICE.DRV"
    "CT-VOICE.DRV unreadable 1 Couldn't load CT-VOICE.DRV"
    "CT-VOICE.DRV directory 1 Couldn't load CT-VOICE.DRV"
    "CT-VOICE.DRV dangling 1 Couldn't load CT-VOICE.DRV"
    "CT-VOICE.DRV unsearchable 1 Couldn't load CT-VOICE.DRV"
)

real_pc=yes
if ! have_real_pc; then
    real_pc="the real intro, Xvfb, tmux or xdotool is missing"
elif ! start_xvfb; then
    real_pc="Xvfb did not start"
fi

for row in "${rows[@]}"; do
    read -r file variant want line <<<"$row"
    if { [ "$variant" = unreadable ] || [ "$variant" = unsearchable ]; } && [ -n "$unreadable_skip" ]; then
        row_skip "$file $variant" "$unreadable_skip"
        continue
    fi
    capture_row "$file" "$variant" "$want" "$line"
    if [ "$real_pc" = yes ]; then
        real_row "$file" "$variant" "$want" "$line"
    else
        row_skip "real intro, $file $variant" "$real_pc"
    fi
done

# Without sound the music is never opened: a missing one is no error, and
# an empty driver file is never called.
for file in music CT-VOICE.DRV; do
    row_dir=$(row_folder "capture-silent-$file")
    [ "$file" = music ] && damage music missing
    [ "$file" = CT-VOICE.DRV ] && damage CT-VOICE.DRV empty
    row_begin "intro-capture, no sound, $file $([ "$file" = music ] && echo missing || echo empty): exit 0" "$row_dir"
    run_capture --keys n --frames 3
    expect_exit 0 "$code"
    expect_text "$row_dir.out" "It is over now!"
    row_end
done

# With sound, the first call into the driver reads our drivers' mark and the
# length it gives: an empty file or another's, and ours one byte short, cut
# in half or to 40 bytes, stop as a driver that could not be loaded, with the
# PC's line naming it; ours with more bytes than it needs plays.
for row in "empty 1" "another 1" "short 1" "half 1" "forty 1" "longer 0"; do
    read -r variant want <<<"$row"
    row_dir=$(row_folder "capture-driver-$variant-sound")
    damage CT-VOICE.DRV "$variant"
    row_begin "intro-capture, CT-VOICE.DRV $variant, 300 frames with sound: exit $want" "$row_dir"
    run_capture --keys '\r\r\r' --frames 300 --log "$row_dir.log"
    expect_exit "$want" "$code"
    if [ "$want" = 0 ]; then
        grep -q 'function 6 ' "$row_dir.log" 2>/dev/null ||
            problem "no block was played: $(head -3 "$row_dir.log" 2>/dev/null)"
    else
        expect_text "$row_dir.out" "Couldn't load CT-VOICE.DRV"
        expect_text "$row_dir.err" "$(driver_note "$variant" "$row_dir")"
        expect_no_text "$row_dir.out" "It is over now!"
    fi
    row_end
done

# The real intro with sound stops in the dialogue, at the port's answer,
# with the same lines.
for variant in short half forty; do
    if [ "$real_pc" != yes ]; then
        row_skip "real intro, CT-VOICE.DRV $variant, with sound" "$real_pc"
        continue
    fi
    row_dir=$(row_folder "real-driver-$variant-sound")
    damage CT-VOICE.DRV "$variant"
    row_begin "real intro, CT-VOICE.DRV $variant, with sound: exit 1" "$row_dir"
    start_intro SDL_AUDIODRIVER=dummy
    if wait_for_text "[Y/n]:"; then
        keys Enter && sleep 0.2 && keys Enter
    else
        problem "no dialogue"
    fi
    finish_intro 1
    expect_text "$row_dir.out" "Couldn't load CT-VOICE.DRV"
    expect_text "$row_dir.out" "$(driver_note "$variant" "$row_dir")"
    row_end
done

faults_summary
