#!/usr/bin/env bash
# The DOS PC's music: INTRO.COM with the card in DOSBox, our CT-VOICE.DRV
# driving DOSBox's Sound Blaster 16, recorded by DOSBox's own wave capture
# (its Ctrl-F6 key), against intro-capture --wav of the same show. Over 20 s
# of music the blocks come in the same order and each lasts as long as ours
# within 1 ms, and the waveforms correlate at 0.95 or more once ours is
# brought to DOSBox's 44.1 kHz (voice_match.cpp says how).
#
# With MUSIC, that file takes the place of the show's music on both PCs.
# With LOADFIX_KB, DOSBox's LOADFIX first takes that much memory, so that
# the program and its blocks lie that much higher: 53 KB puts the sound at
# the start of the music's first and third blocks across the 64 KB DMA
# pages at 20000h and 40000h, which the driver must split into two
# transfers each. The show's own music crosses pages without it: its verse
# and chorus are nearly 64 KB each.
#
# Usage: dos_sound.sh DOS_RUN_FOLDER HOST_RUN_FOLDER VOICE_MATCH
#                     [MUSIC SECONDS [LOADFIX_KB]]
# shellcheck source=SCRIPTDIR/dosbox.sh
source "$(dirname "$0")/dosbox.sh"
need Xvfb xdotool sox
voice_match=${3:?usage: $0 DOS_RUN_FOLDER HOST_RUN_FOLDER VOICE_MATCH [MUSIC SECONDS [LOADFIX_KB]]}
music=${4:-$DOS_RUN/music}
seconds=${5:-20}
loadfix=()
[ -n "${6:-}" ] && loadfix=("LOADFIX -$6")
# The card's rate at the music's time constant, 1,000,000 / (256 - 165) Hz,
# and DOSBox's mixer's.
our_rate=10989.011
their_rate=44100

started=$SECONDS
drive=$(dos_drive sound)
cp "$music" "$drive/music"
write_run_bat "$drive" "${loadfix[@]}" INTRO.COM
if ! start_windowed "$drive" 120 || ! wait_for_program INTRO 20; then
    fail "DOSBox did not start INTRO.COM: $(tail -3 "$drive.log" | tr '\n' ' ')"
    finish
    exit
fi
# The capture starts while the dialogue waits, so it holds the music from
# its first sample.
dosbox_keys ctrl+F6
sleep 0.5
dosbox_keys Return Return Return
# DOSBox writes the capture as its emulated time goes on, which a loaded
# machine slows: the recording is stopped once it holds 3 s more than the
# check needs (two minutes at most).
bytes_wanted=$(((seconds + 3) * their_rate * 4))
for _ in $(seq 240); do
    sleep 0.5
    recording=$(find "$drive.captures" -name '*.wav' | head -1)
    [ -n "$recording" ] && [ "$(stat -c %s "$recording")" -ge "$bytes_wanted" ] && break
done
dosbox_keys ctrl+F6
sleep 0.5
dosbox_keys space
wait_for_dosbox || fail "DOSBox did not end after the key"
[ "$(exit_code "$drive")" = 0 ] || fail "ERRORLEVEL $(exit_code "$drive") after the show with the card"

recording=$(find "$drive.captures" -name '*.wav' | head -1)
if [ -z "$recording" ]; then
    fail "DOSBox recorded no wave file: $(tail -3 "$drive.log" | tr '\n' ' ')"
    finish
    exit
fi

host=$work/host
mkdir -p "$host"
cp "$HOST_RUN"/intro6.dat "$HOST_RUN"/CT-VOICE.DRV "$host"/
cp "$music" "$host/music"
frames=$(((seconds + 2) * 70))
(cd "$host" && "$capture" --keys '\r\r\r' --frames "$frames" --wav ours.wav --log calls.log >/dev/null)
sox "$host/ours.wav" -t raw -e signed -b 16 -c 1 "$work/ours.raw"
sox "$recording" -t raw -e signed -b 16 -c 1 -r "$their_rate" "$work/theirs.raw" remix -

if "$voice_match" "$seconds" "$work/ours.raw" "$our_rate" "$work/theirs.raw" "$their_rate" \
    >"$work/match.txt"; then
    pass "$(tail -1 "$work/match.txt"), each block's length within 1 ms"
else
    cat "$work/match.txt"
    fail "DOSBox's music does not match intro-capture's"
fi
sed 's/^/    /' "$work/match.txt"
echo "DOSBox and the comparison took $((SECONDS - started)) s"
finish
