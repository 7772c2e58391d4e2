#!/usr/bin/env bash
# intro-capture end to end: its options, the frames it writes, the text
# screen, the transcript and the exit codes it passes on. Given the run
# folder with intro-capture and the data files.
set -u

run_folder=$(cd "$1" && pwd)
capture="$run_folder/intro-capture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A show folder of its own for each case, so that one can lose a file.
show_folder() {
    local folder="$work/$1"
    mkdir -p "$folder"
    cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$folder/"
    if [ -f "$run_folder/music" ]; then cp "$run_folder/music" "$folder/"; fi
    echo "$folder"
}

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
    left_out="the runtime error's source line: no addr2line, or intro-capture is built without line tables"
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

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
if [ -n "${left_out:-}" ]; then
    echo "intro-capture: the other cases passed; skipped $left_out"
    exit 77
fi
echo "intro-capture: all cases passed"
