#!/usr/bin/env bash
# intro-capture end to end: its options, the frames it writes, the text
# screen, the transcript and the exit codes it passes on. Given the run
# folder with intro-capture and the data files.
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"

run_folder_with "${1:-}" intro-capture
need identify "$figures_tool"
make_work

# Bad options: on stderr the line that says what is wrong and the usage
# line, not the whole help; exit code 64, and no run.
folder=$(show_folder options)
bad_options=(
    "--bogus"
    "--frames"
    "--frames 0"
    "--frames ten"
    "--frames 99999999999"
    "--snap 5-2"
    "--snap 1,,2"
    "--snap x"
    "--keys \\q"
    "--keys \\x4"
    "--keys \\x00"
    "--keys abcdefghijklmnop"
    "--png"
    "--screen"
    "--video take.avi"
)
for options in "${bad_options[@]}"; do
    # shellcheck disable=SC2086
    (cd "$folder" && "$capture" $options >"$work/out" 2>"$work/err")
    code=$?
    [ "$code" -eq 64 ] || fail "'$options' exits $code, not 64"
    grep -q "^usage: intro-capture" "$work/err" || fail "'$options' shows no usage"
    [ "$(grep -c '^intro-capture: ' "$work/err") $(wc -l <"$work/err")" = "1 2" ] ||
        fail "'$options' prints more than its line and the usage: $(head -3 "$work/err" | tr '\n' '|')"
    [ ! -s "$work/out" ] || fail "'$options' ran the program"
done
(cd "$folder" && "$capture" --help >"$work/out") || fail "--help exits non-zero"
grep -q -- "--snap LIST" "$work/out" || fail "--help lists no --snap"

# Standard output that takes nothing, closed or a full device of our own:
# the help and a run each say so, exit 73.
full_device=$work/full
mknod -m 666 "$full_device" c 1 7 2>/dev/null || {
    full_device=""
    leave_out "a full standard output: mknod is not allowed"
}
folder=$(show_folder unwritten_output)
for options in "--help" "--keys n --frames 5"; do
    # shellcheck disable=SC2086
    (cd "$folder" && "$capture" $options >&- 2>"$work/err")
    code=$?
    [ "$code" -eq 73 ] && grep -q "^intro-capture: cannot write standard output" "$work/err" ||
        fail "'$options' into a closed standard output exits $code: $(tail -1 "$work/err")"
    [ -n "$full_device" ] || continue
    # shellcheck disable=SC2086
    (cd "$folder" && "$capture" $options >"$full_device" 2>"$work/err")
    code=$?
    [ "$code" -eq 73 ] && grep -q "^intro-capture: cannot write standard output" "$work/err" ||
        fail "'$options' into a full standard output exits $code: $(tail -1 "$work/err")"
done

# A whole run without sound: frames 0, 2 and 3 of a five-frame show.
folder=$(show_folder show)
(cd "$folder" && "$capture" --keys n --frames 5 --png frames --snap 0,2-3 --screen screen.txt \
    >"$work/transcript")
code=$?
[ "$code" -eq 0 ] || fail "a normal run exits $code"
listed=$(cd "$folder/frames" && ls | tr '\n' ' ')
[ "$listed" = "frame-000000.png frame-000002.png frame-000003.png " ] ||
    fail "frames written: $listed"
geometry=$(identify -format '%w %h %[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' \
    "$folder/frames/frame-000002.png")
[ "$geometry" = "320 200 3 8" ] || fail "frame 2 is '$geometry', not 320x200 indexed 8-bit"
[ "$(wc -l <"$folder/screen.txt")" -eq 25 ] || fail "the text screen has not 25 lines"
grep -q "It is over now!" "$folder/screen.txt" || fail "the text screen shows no farewell"
! grep -q ' $' "$folder/screen.txt" || fail "the text screen keeps trailing spaces"
grep -q "It is over now!" "$work/transcript" || fail "the transcript has no farewell"
grep -q $'\r$' "$work/transcript" || fail "the transcript lost its CR LF line ends"

# The same run again gives the same frames: the headless PC is deterministic.
folder2=$(show_folder again)
(cd "$folder2" && "$capture" --keys n --frames 5 --png frames --snap 3 >/dev/null)
cmp -s "$folder/frames/frame-000003.png" "$folder2/frames/frame-000003.png" ||
    fail "two runs give different frames"

# Frame 0 stands before the first frame step: every pixel drawn, every
# colour but the fixed ramps still black.
mean=$(identify -format '%[fx:mean]' "$folder/frames/frame-000000.png")
later=$(identify -format '%[fx:mean]' "$folder/frames/frame-000003.png")
[ "$mean" != "$later" ] || fail "frame 0 looks like frame 3"

# A key typed ahead of the show ends it after its first frame.
folder=$(show_folder typed_ahead)
(cd "$folder" && "$capture" --keys 'n ' --frames 50 --png frames >/dev/null)
listed=$(cd "$folder/frames" && ls | tr '\n' ' ')
[ "$listed" = "frame-000000.png frame-000001.png " ] || fail "typed ahead, frames written: $listed"

# A runtime error: its line on stdout, its number as the exit code, and a
# location that addr2line finds in the sources (in a build that keeps its
# line tables: a plain Release build has none to look in).
folder=$(show_folder no_picture)
rm "$folder/intro6.dat"
(cd "$folder" && "$capture" --keys n >"$work/transcript")
code=$?
[ "$code" -eq 2 ] || fail "a missing picture exits $code, not 2"
location=$(grep -ao 'Runtime error 002 at [0-9A-F]\{4\}:[0-9A-F]\{4\}' "$work/transcript" |
    sed 's/.* at \(....\):\(....\)/\1\2/')
if [ -z "$location" ]; then
    fail "no runtime-error line for a missing picture"
elif ! command -v addr2line >/dev/null || ! readelf -S "$capture" 2>/dev/null | grep -qF .debug_line; then
    leave_out "the runtime error's source line: no addr2line, or intro-capture is built without line tables"
else
    source_line=$(addr2line -e "$capture" "0x$location")
    case "$source_line" in
    *platform/machine/runtime_error.cpp*) fail "the location names the stop, not the failing call" ;;
    *.cpp:[0-9]*) ;;
    *) fail "addr2line finds no source line for $location: $source_line" ;;
    esac
fi

# Nobody answers the dialogue: the run ends instead of hanging.
folder=$(show_folder unanswered)
(cd "$folder" && "$capture" >/dev/null 2>"$work/err")
code=$?
[ "$code" -eq 70 ] || fail "an unanswered dialogue exits $code, not 70"

# ---- the outputs -----------------------------------------------------------
# Every output option against every kind of target, in one table. An option
# writes one file here: --png and --bin frame 1 in their folder, the others
# the file named. Each case checks the exit code, what is left in the case's
# folder besides the data files (each entry and its type: f file, l link,
# p FIFO, c device) and what the target holds after: "reference" is what a
# run into a fresh folder writes, "old" what the target held before.
outputs=("--png png" "--bin bin" "--wav wav" "--screen txt" "--log log" "--gif gif" "--video mkv")
if "$capture" --video "$work/probe.mkv" --keys n 2>&1 | grep -q "not built in" ||
    ! command -v ffmpeg >/dev/null; then
    unset 'outputs[6]'
    leave_out "the --video outputs: no ffmpeg, or --video not built in"
fi
run_options=(--keys '\r\r\r' --frames 5 --snap 1)
private_mounts=yes
unshare -m true 2>/dev/null || {
    private_mounts=no
    leave_out "the outputs in a private mount namespace: unshare -m is not allowed"
}

is_folder_option() { [ "$1" = --png ] || [ "$1" = --bin ]; }

# What an output holds, as far as it is the same however it was written: a
# video's decoded pictures and sound (its container carries a random
# identifier, and through a pipe no index), a WAV's samples (through a pipe
# its lengths are unknown).
content_of() {
    case "$1" in
    mkv) ffmpeg -v error -i "$2" -map 0 -f md5 - 2>/dev/null ;;
    wav) figures wav-samples "$2" | sha256sum ;;
    *) sha256sum <"$2" ;;
    esac
}

# The entries of a folder but the data files and folders, with their types.
left_in() {
    (cd "$1" && find . -mindepth 1 ! -type d ! -name intro6.dat ! -name CT-VOICE.DRV ! -name music \
        -printf '%P:%y\n' | sort | tr '\n' ' ')
}

# The checks of a case: its name, the exit code, the folder's entries, and
# the file that must hold what (reference, old or nothing to check).
check_case() {
    local name=$1 wanted_code=$2 wanted_left=$3 file=${4:-} holds=${5:-}
    [ "$code" = "$wanted_code" ] || fail "$name: exits $code, not $wanted_code: $(head -1 "$work/err")"
    # The transcript goes to standard error when a file takes the output.
    if [ "$code" -eq 0 ] && grep -q '^intro-capture:' "$work/err"; then
        fail "$name: says $(grep '^intro-capture:' "$work/err")"
    fi
    # A capture ends with a line for each file it wrote, and one that
    # failed wrote none.
    if [ "$code" -ne 0 ] && grep -q '^wrote ' "$work/err"; then
        fail "$name: exits $code, yet says $(grep '^wrote ' "$work/err" | head -1)"
    fi
    local left
    left=$(left_in "$folder")
    [ "$left" = "$wanted_left" ] || fail "$name: leaves '$left', not '$wanted_left'"
    case "$holds" in
    reference) [ "$(content_of "$ext" "$file")" = "${reference[$ext]}" ] ||
        fail "$name: $(basename "$file") does not hold the output" ;;
    old) echo old | cmp -s - "$file" || fail "$name: $(basename "$file") did not keep what it held" ;;
    esac
}

# intro-capture in the case's folder with the option, and more options.
run_case() {
    (cd "$folder" && "$capture" "${run_options[@]}" "$option" "$@" >"$work/out" 2>"$work/err")
    code=$?
}

declare -A reference
# What each output holds, as the line a capture ends with says it: frame 1
# for the folders, a show of 5 frames with sound for the others.
declare -A wrote_line=(
    [png]="1 frame, frame-000001.png, 320x200 PNG"
    [bin]="1 frame, frame-000001.bin, the 64,000 shown bytes and the colour table"
    [wav]="0.1 s of sound, 10989 Hz, mono 16-bit"
    [txt]="the 80x25 text screen at the end"
    [log]="8 driver calls and 0 block ends"
    [gif]="1 frame, 0.0 s, 640x480, looping"
    [mkv]="0.1 s, 320x200 with 5:6 pixels, 70.086 fps, FFV1 + FLAC"
)
for output in "${outputs[@]}"; do
    read -r option ext <<<"$output"
    for case_name in reference existing symlink dangling fifo devnull readonly full colon \
        long twice dash stdout_names folder; do
        folder=$(show_folder "outputs/$case_name$option")
        name="$option, $case_name"
        # The option's argument and the file it writes, for a name.
        if is_folder_option "$option"; then
            argument_of() { echo "$1"; }
            target_of() { echo "$1/frame-000001.$ext"; }
            mkdir -p "$folder/out"
        else
            argument_of() { echo "$1.$ext"; }
            target_of() { echo "$1.$ext"; }
        fi
        target=$(target_of out)
        case $case_name in
        reference)
            run_case "$(argument_of out)"
            [ "$code" -eq 0 ] && [ -s "$folder/$target" ] || fail "$name: exits $code, writes nothing"
            reference[$ext]=$(content_of "$ext" "$folder/$target")
            written=$(argument_of out)
            is_folder_option "$option" && written+=/
            [ "$(grep '^wrote ' "$work/err")" = "wrote $written: ${wrote_line[$ext]}" ] ||
                fail "$name: its last line is $(tail -1 "$work/err")"
            ;;
        existing)
            echo old >"$folder/$target"
            run_case "$(argument_of out)"
            check_case "$name" 0 "$target:f " "$folder/$target" reference
            ;;
        symlink)
            echo old >"$folder/victim"
            ln -s "$folder/victim" "$folder/$target"
            run_case "$(argument_of out)"
            check_case "$name" 0 "$target:l victim:f " "$folder/victim" reference
            ;;
        dangling)
            ln -s "$folder/made" "$folder/$target"
            run_case "$(argument_of out)"
            check_case "$name" 0 "made:f $target:l " "$folder/made" reference
            ;;
        fifo)
            mkfifo "$folder/$target"
            timeout 60 cat "$folder/$target" >"$work/through_fifo" &
            reader=$!
            run_case "$(argument_of out)"
            wait "$reader"
            check_case "$name" 0 "$target:p " "$work/through_fifo" reference
            ;;
        devnull)
            [ "$private_mounts" = yes ] || continue
            # /dev/null, or a null device as the frame in /dev, on a /dev of
            # our own.
            if is_folder_option "$option"; then node=/dev/frame-000001.$ext argument=/dev
            elif [ "$ext" = mkv ]; then node=/dev/null.mkv argument=$node
            else node=/dev/null argument=$node; fi
            (cd "$folder" && work=$work unshare -m bash -c 'mount -t tmpfs none /dev &&
                mknod -m 666 "$0" c 1 3 || exit
                "$@" >"$work/out" 2>"$work/err"
                echo $? >"$work/code"
                find /dev -mindepth 1 -printf "%P:%y " >"$work/dev_left"
                stat -c %t:%T "$0" >"$work/node"' "$node" "$capture" "${run_options[@]}" \
                "$option" "$argument")
            code=$(cat "$work/code" 2>/dev/null)
            check_case "$name" 0 ""
            [ "$(cat "$work/dev_left")" = "$(basename "$node"):c " ] ||
                fail "$name: /dev holds '$(cat "$work/dev_left")'"
            [ "$(cat "$work/node")" = 1:3 ] || fail "$name: $node is no longer the null device"
            ;;
        readonly)
            [ "$private_mounts" = yes ] || continue
            echo old >"$folder/$target"
            place=$folder/$(dirname "$target")
            # The working folder found again through the mount on it.
            (cd "$folder" && unshare -m bash -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" &&
                cd "$PWD" && exec "$@"' "$place" "$capture" "${run_options[@]}" "$option" "$(argument_of out)" \
                >"$work/out" 2>"$work/err")
            code=$?
            check_case "$name" 73 "$target:f " "$folder/$target" old
            ;;
        full)
            [ "$private_mounts" = yes ] || continue
            # A file system with no room left, in a folder of its own.
            mkdir -p "$folder/full"
            (cd "$folder" && unshare -m bash -c 'mount -t tmpfs -o size=64k none "$0" && cd "$PWD" &&
                mkdir -p full/out && { yes >full/filler 2>/dev/null; true; } && exec "$@"' \
                "$folder/full" "$capture" "${run_options[@]}" "$option" "$(argument_of full/out)" \
                >"$work/out" 2>"$work/err")
            code=$?
            # The filler was in the private mount, gone with it: the folder
            # beneath is empty.
            check_case "$name" 73 ""
            ;;
        colon)
            target=$(target_of file:take:1)
            run_case "$(argument_of file:take:1)"
            check_case "$name" 0 "$target:f " "$folder/$target" reference
            ;;
        long)
            if is_folder_option "$option"; then long=$(printf 'a%.0s' $(seq 251))
            else long=$(printf 'a%.0s' $(seq $((251 - 1 - ${#ext})))); fi
            target=$(target_of "$long")
            run_case "$(argument_of "$long")"
            check_case "$name" 0 "$target:f " "$folder/$target" reference
            ;;
        twice)
            is_folder_option "$option" && continue
            echo old >"$folder/$target"
            other=--log
            [ "$option" = --log ] && other=--screen
            run_case "$target" "$other" "./$target"
            check_case "$name" 64 "$target:f " "$folder/$target" old
            grep -q "name the same file" "$work/err" || fail "$name: says $(head -1 "$work/err")"
            ;;
        dash)
            is_folder_option "$option" || [ "$ext" = mkv ] && continue
            run_case -
            check_case "$name" 0 "" "$work/out" reference
            ;;
        stdout_names)
            is_folder_option "$option" || [ "$ext" = mkv ] && continue
            # Every name of the file standard output goes to, its own path
            # too, is written through it as - is: the same bytes, after
            # what > or >> left there. /dev/stdout and /dev/fd/1 on a /dev
            # of our own.
            run_case -
            cp "$work/out" "$work/dash_out"
            names=(/proc/self/fd/1 "$work/into")
            [ "$private_mounts" = yes ] && names+=(/dev/stdout /dev/fd/1)
            for stdout_name in "${names[@]}"; do
                for redirect in '>' '>>'; do
                    printf 'KEEP\n' >"$work/into"
                    own_dev='mount -t tmpfs none /dev && ln -s /proc/self/fd/1 /dev/stdout &&
                        ln -s /proc/self/fd /dev/fd || exit'
                    [ "$private_mounts" = yes ] || own_dev=""
                    (cd "$folder" && work=$work ${own_dev:+unshare -m} bash -c "$own_dev"'
                        if [ "$0" = ">" ]; then "$@" >"$work/into"; else "$@" >>"$work/into"; fi' \
                        "$redirect" "$capture" "${run_options[@]}" "$option" "$stdout_name" \
                        2>"$work/err")
                    code=$?
                    check_case "$name, $stdout_name with $redirect" 0 ""
                    { [ "$redirect" = '>>' ] && printf 'KEEP\n'; cat "$work/dash_out"; } |
                        cmp -s - "$work/into" ||
                        fail "$name: $stdout_name with $redirect does not hold what - gives"
                done
            done
            ;;
        folder)
            mkdir -p "$folder/$target"
            run_case "$(argument_of out)"
            check_case "$name" 73 ""
            grep -q "it is a folder" "$work/err" || fail "$name: says $(head -1 "$work/err")"
            ;;
        esac
    done
done

# ---- all outputs or none ---------------------------------------------------
# One output fails beside good ones that replace old files: a broken pipe, a
# full disk (a stop is faults_signals.sh's row). Exit 73, and every old file,
# a frame of a --png folder too, as it was, with no hidden file left.
all_or_none_row() {
    local name=$1 wanted_left
    shift
    for file in old.log old.txt frames/frame-000001.png; do echo old >"$folder/$file"; done
    (cd "$folder" && "$@" --log old.log --screen old.txt --png frames --snap 1 >"$work/out" 2>"$work/err")
    code=$?
    [ "$code" = 73 ] || fail "$name: exits $code, not 73: $(tail -1 "$work/err")"
    for file in old.log old.txt frames/frame-000001.png; do
        echo old | cmp -s - "$folder/$file" || fail "$name: $file did not keep what it held"
    done
    wanted_left="frames/frame-000001.png:f old.log:f old.txt:f ${extra_left:-}"
    [ "$(left_in "$folder")" = "$wanted_left" ] ||
        fail "$name: leaves '$(left_in "$folder")', not '$wanted_left'"
}
folder=$(show_folder all_or_none_pipe)
mkdir -p "$folder/frames"
mkfifo "$folder/v.wav"
(head -c 100 "$folder/v.wav" >/dev/null) &
extra_left="v.wav:p " all_or_none_row "a broken pipe beside good outputs" \
    "$capture" --keys '\r\r\r' --frames 3000 --wav v.wav
wait
if [ "$private_mounts" = yes ]; then
    folder=$(show_folder all_or_none_full)
    mkdir -p "$folder/frames" "$folder/full"
    extra_left="" all_or_none_row "a full disk beside good outputs" \
        unshare -m bash -c 'mount -t tmpfs -o size=300k none full && exec "$@"' - \
        "$capture" --keys '\r\r\r' --frames 2000 --wav full/o.wav
fi

# ---- files that are not replaced ------------------------------------------
# A device keeps nothing that two outputs could spoil: a null device of our
# own named by three outputs.
if [ "$private_mounts" = yes ]; then
    folder=$(show_folder device_twice)
    (cd "$folder" && unshare -m bash -c 'mount -t tmpfs none /dev && mknod -m 666 /dev/null c 1 3 &&
        exec "$@"' - "$capture" "${run_options[@]}" --log /dev/null --screen /dev/null \
        --wav ./../../../../dev/null >"$work/out" 2>"$work/err")
    code=$?
    check_case "a null device named by three outputs" 0 ""
fi
# A file that may be written in a folder that takes no new file: it cannot
# be replaced whole, so it is refused with the reason and left as it was.
# Root may make a file anywhere, so the capture runs as nobody there.
folder=$(show_folder locked_folder)
echo old >"$folder/out.log"
chmod 666 "$folder/out.log"
chmod 755 "$work"
chmod 555 "$folder"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    if command -v setpriv >/dev/null; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    else
        leave_out "a folder that takes no new file: no setpriv to run as nobody"
    fi
fi
if [ "$(id -u)" -ne 0 ] || [ ${#as_user[@]} -gt 0 ]; then
    (cd "$folder" && "${as_user[@]}" "$capture" "${run_options[@]}" --log out.log >"$work/out" \
        2>"$work/err")
    code=$?
    check_case "a file in a folder that takes no new file" 73 "out.log:f " "$folder/out.log" old
    grep -q "^intro-capture: cannot write out.log: its folder takes no new file (Permission denied)" \
        "$work/err" || fail "a file in a folder that takes no new file: says $(head -1 "$work/err")"
fi
chmod 755 "$folder"

finish intro-capture
