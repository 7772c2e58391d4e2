#!/usr/bin/env bash
# The DOS PC against the headless one, frame for frame: for the answers n
# (no card) and \r\r\r (the card at its defaults) and frames 0, 1, 105, 300,
# 1000 and 2000, CAPTURE.COM's FRAME.BIN in DOSBox equals intro-capture's
# frame, drawn with the ROM font DOSBox's VGA BIOS handed out, byte for byte:
# every pixel index and every colour.
#
# Given CYCLES, DOSBox runs that many a millisecond, a slow PC's speed, and
# the check takes frames 300 and 1000, which must also have come without a
# refresh lost: passes 1 to N in N - 1 refreshes of the PC's own time
# (CAPTURE.COM's PACE.BIN).
#
# Usage: dos_frames.sh DOS_RUN_FOLDER HOST_RUN_FOLDER [ANSWERS [CYCLES]]
# shellcheck source=SCRIPTDIR/dosbox.sh
source "$(dirname "$0")/dosbox.sh"
# shellcheck source=SCRIPTDIR/pace.sh
source "$(dirname "$0")/pace.sh"

frames=(0 1 105 300 1000 2000)
answers=("${3:-n}")
[ $# -ge 3 ] && [ -n "$3" ] || answers=(n '\r\r\r')
slow_cycles=${4:-}
if [ -n "$slow_cycles" ]; then
    dosbox_cycles=$slow_cycles
    frames=(300 1000)
fi

# Names the first difference: a pixel by offset and place, or a colour by
# entry and component.
first_difference() {
    local frame=$1 dos=$2 ours=$3 offset dos_value our_value
    read -r offset dos_value our_value < <(cmp -l "$dos" "$ours" 2>/dev/null | head -1)
    if [ -z "${offset:-}" ]; then
        echo "frame $frame: the files differ in length ($(stat -c %s "$dos") and $(stat -c %s "$ours") bytes)"
        return
    fi
    offset=$((offset - 1))
    dos_value=$((8#$dos_value))
    our_value=$((8#$our_value))
    if [ "$offset" -lt 64000 ]; then
        echo "frame $frame: pixel at offset $offset (x $((offset % 320)), y $((offset / 320))): DOSBox $dos_value, headless $our_value"
    else
        local entry=$(((offset - 64000) / 3)) components=(red green blue)
        echo "frame $frame: colour $entry ${components[$(((offset - 64000) % 3))]}: DOSBox $dos_value, headless $our_value"
    fi
}

started=$SECONDS
for keys in "${answers[@]}"; do
    font=""
    for frame in "${frames[@]}"; do
        drive=$(dos_drive "frames-$frame")
        write_run_bat "$drive" "CAPTURE.COM $frame $keys"
        # Frame 2000 is 28.5 s of show at 70 Hz.
        if ! run_unattended "$drive" 120; then
            fail "answers $keys, frame $frame: DOSBox did not finish in 120 s"
            continue
        fi
        code=$(exit_code "$drive")
        if [ "$code" != 0 ] || [ ! -s "$drive/FRAME.BIN" ]; then
            fail "answers $keys, frame $frame: CAPTURE.COM gave exit code $code: $(screen_text "$drive" | grep -v '^$' | head -3)"
            continue
        fi
        if [ -n "$slow_cycles" ]; then
            lost=$(refreshes_lost "$drive" "$frame")
            if [ "$lost" = 0 ]; then
                pass "answers $keys, frame $frame at $slow_cycles cycles: passes 1 to $frame in $((frame - 1)) refreshes"
            else
                fail "answers $keys, frame $frame at $slow_cycles cycles: $lost refreshes lost"
            fi
        fi
        font=${font:-$drive/FONT.BIN}
        cmp -s "$font" "$drive/FONT.BIN" || fail "answers $keys, frame $frame: the ROM font changed between runs"
    done
    if [ -z "$font" ]; then
        continue
    fi

    host=$work/host
    rm -rf "$host"
    mkdir -p "$host"
    cp "$HOST_RUN"/intro6.dat "$HOST_RUN"/music "$HOST_RUN"/CT-VOICE.DRV "$host"/
    snaps=$(
        IFS=,
        echo "${frames[*]}"
    )
    (cd "$host" && "$capture" --keys "$keys" --frames 2000 --snap "$snaps" --bin bins \
        --rom-font "$font" >/dev/null)
    for frame in "${frames[@]}"; do
        dos=$work/frames-$frame/FRAME.BIN
        ours=$host/bins/$(printf 'frame-%06d.bin' "$frame")
        [ -f "$dos" ] || continue
        if cmp -s "$dos" "$ours"; then
            pass "answers $keys, frame $frame: 0 differences in 64,000 pixels and 256 colours"
        else
            fail "$(first_difference "$frame" "$dos" "$ours") (answers $keys)"
        fi
    done
    rm -rf "$work"/frames-*
done
echo "DOSBox and the comparison took $((SECONDS - started)) s"
finish
