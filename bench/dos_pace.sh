#!/usr/bin/env bash
# The slowest DOSBox on which INTRO.COM keeps every refresh: the smallest
# fixed cycles setting (core=normal) at which the show's passes 1 to N take
# N - 1 refreshes of emulated time, without a card (answer n) and with the
# music (the card at its defaults). CAPTURE.COM times the passes with the
# PC's own timer (PACE.BIN), so the figure is the emulated PC's and does not
# drift with this machine's load; DOSBox still runs each try at the emulated
# pace, about 25 s for 1,400 frames, and several tries run side by side.
#
# Usage: bench/dos_pace.sh [DOS_RUN [HOST_RUN [FRAMES [STEP]]]]
#   DOS_RUN   the DOS build's folder (default build/run-dos)
#   HOST_RUN  intro-capture's folder (default build/run)
#   FRAMES    passes timed (default 1400)
#   STEP      the resolution in cycles (default 25)
#   PACE_CYCLES="N ..." instead times the show at just those settings.
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../tests/dos/dosbox.sh
source "$here/../tests/dos/dosbox.sh" "${1:-$here/../build/run-dos}" "${2:-$here/../build/run}"
frames=${3:-1400}
step=${4:-25}
# shellcheck source=SCRIPTDIR/../tests/dos/pace.sh
source "$here/../tests/dos/pace.sh"

# keeps_pace KEYS CYCLES: true when no refresh was lost; says what it saw.
keeps_pace() {
    local keys=$1 cycles=$2 lost
    lost=$(lost_refreshes "pace-$cycles-${keys//\\/}" "$keys" "$cycles" "$frames")
    echo "  $cycles cycles: $lost refreshes lost" >&2
    [ "$lost" = 0 ]
}

# threshold KEYS: narrows the range between a setting that loses refreshes
# and one that keeps them all, three tries side by side at a time.
threshold() {
    local keys=$1 low=250 high=12000 points cycles i result
    while [ $((high - low)) -gt "$step" ]; do
        points=()
        for i in 1 2 3; do
            cycles=$(((low + (high - low) * i / 4) / step * step))
            # Each setting once: two tries of one setting would share a drive.
            if [ "$cycles" -le "$low" ] || [ "$cycles" -ge "$high" ]; then
                continue
            fi
            if [ ${#points[@]} -gt 0 ] && [ "${points[${#points[@]} - 1]}" = "$cycles" ]; then
                continue
            fi
            points+=("$cycles")
        done
        [ ${#points[@]} -gt 0 ] || break
        for cycles in "${points[@]}"; do
            (keeps_pace "$keys" "$cycles" && touch "$work/kept-$cycles") &
        done
        wait
        for cycles in "${points[@]}"; do
            if [ -f "$work/kept-$cycles" ]; then
                [ "$cycles" -lt "$high" ] && high=$cycles
            else
                [ "$cycles" -gt "$low" ] && low=$cycles
            fi
        done
        rm -f "$work"/kept-*
    done
    echo "$high"
}

if [ -n "${PACE_CYCLES:-}" ]; then
    for keys in n '\r\r\r'; do
        for cycles in $PACE_CYCLES; do
            echo "answers $keys, $cycles cycles: $(lost_refreshes "at-$cycles-${keys//\\/}" "$keys" "$cycles" "$frames") refreshes lost in $frames" &
        done
        wait
    done
    exit 0
fi
for keys in n '\r\r\r'; do
    echo "answers $keys:"
    result=$(threshold "$keys")
    echo "answers $keys: every refresh kept from $result cycles (to $step)"
done
