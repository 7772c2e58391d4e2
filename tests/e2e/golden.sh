#!/usr/bin/env bash
# The golden run: the show's output pinned by the hashes in
# golden_hashes.txt, so that a change to a pixel, a colour, a sample or a
# driver call fails here and is named. With the card (Enter three times):
# the pictures of frames 0, 1, 300, 16048, 32768 and 65536 and the text
# screen at the end of a 65,536-frame run; the first 20 s of the sound and
# the driver log of a 2,000-frame run. Given the run folder with
# intro-capture and the data files.
#
# What is hashed is what the show made, not an encoding of it: the frames
# as their raw bytes and colour table (--bin), the sound as its samples
# without the WAV header, so that a new PNG or compression library cannot
# fail the run with no pixel changed.
#
# To regenerate the hashes on purpose, after a change meant to alter what
# the show looks or sounds like: run this script with --update after the
# run folder, look at what it kept (it says where), and commit
# golden_hashes.txt with the change, saying in the message what changed.
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"

run_folder_with "${1:-}" intro-capture
need "$figures_tool"
update=false
[ "${2:-}" = "--update" ] && update=true
golden="$(cd "$(dirname "$0")" && pwd)/golden_hashes.txt"
kept="$run_folder/golden-run"
rm -rf "$kept"
mkdir -p "$kept"
cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$run_folder/music" "$kept/"

frames=(0 1 300 16048 32768 65536)
snap=$(
    IFS=,
    echo "${frames[*]}"
)
(cd "$kept" && timeout 300 "$capture" --keys '\r\r\r' --frames 65536 --bin frames --snap "$snap" \
    --screen screen.txt >/dev/null) || fail "the 65,536-frame run exits $?"
(cd "$kept" && timeout 60 "$capture" --keys '\r\r\r' --frames 2000 --wav sound.wav \
    --log driver.log >/dev/null) || fail "the 2,000-frame run exits $?"

# The first 20 s of the sound: the samples, at the rate the header gives.
figures wav-samples "$kept/sound.wav" 20 >"$kept/sound-first-20s.pcm" ||
    fail "the 2,000-frame run's sound is shorter than 20 s"

# What each output is, in the words a failure uses.
declare -A meaning
for frame in "${frames[@]}"; do
    meaning[$(printf 'frames/frame-%06d.bin' "$frame")]="frame $frame's picture (a pixel or a colour)"
done
meaning[screen.txt]="the text screen at the end"
meaning[sound-first-20s.pcm]="the first 20 s of the sound (a sample)"
meaning[driver.log]="the driver calls and block ends of the 2,000-frame run"

names=("${!meaning[@]}")
mapfile -t names < <(printf '%s\n' "${names[@]}" | sort)

if $update; then
    {
        echo "# The golden run's hashes (sha256, output): tests/e2e/golden.sh checks them"
        echo "# and says how to regenerate them on purpose."
        for name in "${names[@]}"; do
            (cd "$kept" && sha256sum "$name")
        done
    } >"$golden"
    echo "golden hashes written to $golden; the outputs are kept in $kept"
    exit "$((failures > 0))"
fi

declare -A expected
while read -r hash name; do
    case "$hash" in '#'* | '') continue ;; esac
    expected[$name]=$hash
done <"$golden"

for name in "${names[@]}"; do
    if [ -z "${expected[$name]:-}" ]; then
        fail "no golden hash for ${meaning[$name]} ($name)"
        continue
    fi
    actual=$(cd "$kept" && sha256sum "$name" | cut -d' ' -f1)
    [ "$actual" = "${expected[$name]}" ] || fail "${meaning[$name]} changed ($name)"
done

[ "$failures" -eq 0 ] || echo "the outputs are kept in $kept"
[ "$failures" -ne 0 ] || rm -rf "$kept"
finish "golden run"
