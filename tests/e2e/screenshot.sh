#!/usr/bin/env bash
# The window's screenshot key end to end: F12 and Print Screen in the real
# intro's window on a virtual X server, and F12 in its terminal; the two
# files each writes, numbered past a name a link to nowhere takes, the
# notice in the title and the lines at the end, the press in the dialogue
# that took none counted; the raw file against intro-capture's frame of the
# show; a folder that cannot be written, and one asked for that takes no
# file, giving way to the pictures folder. Given the run folder with intro,
# intro-capture and the data files.
set -u

# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
# shellcheck source=SCRIPTDIR/support/show_frames.sh
source "$(dirname "$0")/support/show_frames.sh"
run_folder_with "${1:-}" intro intro-capture
need Xvfb tmux xdotool identify convert compare ffmpeg

make_work
socket="intro-shot-$$"

start_x_session 1280x1024x24

# The show runs in a folder of its own, where the screenshots land; a link
# that leads nowhere takes the second number.
show=$(show_folder show)
ln -s "$work/nowhere.png" "$show/intro-0002.png"
tmux -L "$socket" -f /dev/null new-session -d -s intro -x 160 -y 40 \
    "cd '$show' && DISPLAY=$display SDL_AUDIODRIVER=dummy '$run_folder/intro'; echo EXIT=\$?; sleep 600"
# F12 in the dialogue, with no picture in the window yet, takes none.
wait_for_text "[Y/n]:"
keys F12
answer_no_to_the_show
[ -n "$window" ] || give_up "no window"

# Past the reveal and the bars' growth: every colour row is lit.
sleep 3
window_key "$window" F12
wait_for_title "$window" "saved intro-0001.png" || fail "no notice in the title after F12"
window_key "$window" Print
wait_for_title "$window" "saved intro-0003.png" || fail "no notice in the title after Print Screen"
# F12 typed in the terminal is the window's key too.
keys F12
wait_for_title "$window" "saved intro-0004.png" || fail "no notice in the title after F12 in the terminal"
wait_for_title "$window" "VORKELUND" || fail "the title does not come back after the notice"
# Neither key reached the program: the show is still on.
window_open ||
    fail "a screenshot key ended the show"
keys q
wait_for_text "EXIT=0" || fail "the intro did not end normally"
pane_history=40
saved="intro-0001.png, intro-0001-4x3.png, intro-0003.png, intro-0003-4x3.png"
saved="$saved, intro-0004.png, intro-0004-4x3.png"
wait_for_text "intro: saved $saved in $show" 2 ||
    fail "no line at the end naming the files: $(pane -S -40 | grep 'intro:')"
wait_for_text "intro: 1 press of the screenshot key took none: 1 with no picture in the window" 2 ||
    fail "no line at the end counting the press in the dialogue: $(pane -S -40 | grep 'intro:')"
[ -L "$show/intro-0002.png" ] && [ ! -e "$work/nowhere.png" ] ||
    fail "the link at intro-0002.png was replaced or written through"

for number in 0001 0003; do
    raw="$show/intro-$number.png"
    wide="$show/intro-$number-4x3.png"
    [ "$(identify -format '%w %h %[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' "$raw")" = \
        "320 200 3 8" ] || fail "intro-$number.png is not 320x200 indexed"
    [ "$(identify -format '%w %h %[png:IHDR.color-type-orig]' "$wide")" = "1600 1200 3" ] ||
        fail "intro-$number-4x3.png is not 1600x1200 indexed"
    identify -verbose "$raw" | grep -q "png:pHYs: x_res=6, y_res=5, units=0" ||
        fail "intro-$number.png has not the 5:6 pHYs"
    identify -verbose "$wide" | grep -q "png:pHYs: x_res=1, y_res=1, units=0" ||
        fail "intro-$number-4x3.png has not square pixels"
    # The large one is the raw one in sharp blocks of 5 by 6.
    convert "$raw" -sample '1600x1200!' "$work/sampled.png"
    [ "$(compare -metric AE "$work/sampled.png" "$wide" null: 2>&1)" = 0 ] ||
        fail "intro-$number-4x3.png is not intro-$number.png in sharp blocks"
done

# Against intro-capture: each screenshot is one of the show's frames in
# every pixel and every colour, the frame as it stood at a retrace. The real
# PC passes one frame a refresh as the headless one does, so the frame is
# found among the first 2,000 (28 s) by its colour indices and palette.
show_frames 2000 || fail "intro-capture fails"
for number in 0001 0003 0004; do
    frame=$(frame_of "$show/intro-$number.png")
    if [ -z "$frame" ]; then
        fail "intro-$number.png is none of the show's frames 1 to 2000"
    else
        echo "intro-$number.png is frame $frame of the show"
    fi
done

# A folder the user may not write to: the files go to $XDG_PICTURES_DIR. Root
# may write anywhere, so as root the intro runs as nobody, if this machine
# lets us become nobody and nobody can reach the programs.
as_user=()
locked_intro=$run_folder/intro
chmod 755 "$work"
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    # The build folder may lie where only root may go: nobody runs a copy.
    cp "$run_folder/intro" "$work/intro"
    chmod 755 "$work/intro"
    locked_intro=$work/intro
fi
# The show started in the background as the given process, with no
# terminal: 'n' in the dialogue, F12 once the show is up and its notice in
# the title, then the show's end and the farewell's; the failures name
# where the screenshot was to go.
one_screenshot_then_the_end() {
    local pid=$1 where=$2
    if window=$(window_id); then
        window_key "$window" n
        sleep 2
        window=$(window_id)
        window_key "$window" F12
        wait_for_title "$window" "saved intro-0001.png" || fail "no notice in the title after F12 $where"
        window_key "$window" q
        sleep 1
        window_key "$(window_id)" space
    else
        fail "no window for the run $where"
    fi
    wait_exit "$pid" || kill -KILL "$pid" 2>/dev/null
}

locked="$work/locked"
pictures="$work/pictures"
mkdir -p "$locked" "$pictures"
cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$run_folder/music" "$locked/"
chmod 555 "$locked"
chmod 777 "$pictures"
if ! "${as_user[@]}" sh -c "'$locked_intro' --version && ! test -w '$locked'" >/dev/null 2>&1; then
    leave_out "the folder that cannot be written: no user here is kept out of it"
else
    (cd "$locked" && XDG_PICTURES_DIR=$pictures HOME=$locked DISPLAY=$display SDL_AUDIODRIVER=dummy \
        exec setsid "${as_user[@]}" "$locked_intro" </dev/null >"$work/locked.out" 2>&1) &
    one_screenshot_then_the_end $! "in a locked folder"
    [ -s "$pictures/intro-0001.png" ] && [ -s "$pictures/intro-0001-4x3.png" ] ||
        fail "a locked folder's screenshot is not in \$XDG_PICTURES_DIR: $(ls "$pictures")"
    grep -qF "intro: saved intro-0001.png, intro-0001-4x3.png in $pictures" "$work/locked.out" ||
        fail "no line naming \$XDG_PICTURES_DIR: $(grep 'intro:' "$work/locked.out")"
fi

# A --screenshots folder that looks writable but takes no file (root may
# write to any folder by its modes, /proc too; here a file system of the
# check's own with no room for one, in a private mount namespace) falls back
# as the current folder does, and the line at the end says so.
full="$work/full"
refusing_pictures="$work/refusing-pictures"
mkdir -p "$full" "$refusing_pictures"
if ! unshare -m sh -c "mount -t tmpfs -o nr_inodes=1,size=64k none '$full' && test -w '$full' &&
    ! touch '$full/probe'" 2>/dev/null; then
    leave_out "the folder that takes no file: no private mount namespace here"
else
    (cd "$show" && XDG_PICTURES_DIR=$refusing_pictures DISPLAY=$display SDL_AUDIODRIVER=dummy \
        exec setsid unshare -m sh -c "mount -t tmpfs -o nr_inodes=1,size=64k none '$full' &&
            exec '$run_folder/intro' --screenshots '$full'" </dev/null >"$work/full.out" 2>&1) &
    one_screenshot_then_the_end $! "into a folder that takes no file"
    [ -s "$refusing_pictures/intro-0001.png" ] && [ -s "$refusing_pictures/intro-0001-4x3.png" ] ||
        fail "a screenshot for a folder that takes no file is not in \$XDG_PICTURES_DIR: $(ls "$refusing_pictures")"
    grep -qF "intro: saved intro-0001.png, intro-0001-4x3.png in $refusing_pictures, as $full takes no file" \
        "$work/full.out" || fail "no line naming both folders: $(grep 'intro:' "$work/full.out")"
fi

finish "screenshot key"
