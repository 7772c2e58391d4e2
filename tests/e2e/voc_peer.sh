#!/usr/bin/env bash
# Our voice data decoder against a real peer: for each kind of block the
# fixture writer (tests/tools/voc_peer_fixtures.cpp) writes a Creative Voice
# File and what our driver decodes from it; sox decodes the file, and
# samples, rate and channels must agree.
# Usage: voc_peer.sh RUN_FOLDER (the fixture writer lives beside it in tests/).
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"

run_folder_with "${1:-}" intro-capture
fixture_writer=$run_folder/../tests/voc_peer_fixtures
need sox "$fixture_writer"
make_work

"$fixture_writer" "$work" || give_up "the fixture writer fails"

compared=0
for voc in "$work"/*.voc; do
    [ -e "$voc" ] || break
    name=$(basename "$voc" .voc)
    base=$work/$name
    sox -V1 -t voc "$voc" -t s16 -L "$base.sox.s16"
    read -r our_rate our_channels <"$base.format"
    sox_rate=$(sox --i -r "$voc")
    sox_channels=$(sox --i -c "$voc")
    compared=$((compared + 1))
    if [ "$sox_rate" != "$our_rate" ] || [ "$sox_channels" != "$our_channels" ]; then
        fail "$name: sox reads $sox_rate Hz x$sox_channels, we play $our_rate Hz x$our_channels"
    elif ! cmp -s "$base.sox.s16" "$base.ours.s16"; then
        fail "$name: samples differ ($(stat -c %s "$base.sox.s16") bytes from sox," \
            "$(stat -c %s "$base.ours.s16") from us); first difference:" \
            "$(cmp "$base.sox.s16" "$base.ours.s16" | head -1)"
    else
        pass "$name: same"
    fi
done

[ "$compared" -ne 0 ] || fail "no fixtures were written"
finish "the voice data against sox"
