#!/usr/bin/env bash
# The real INTRO.COM in DOSBox's window, as a viewer runs it: the dialogue
# answered n, the show on the screen, a key ends it, the farewell stands on
# DOS's text screen as intro-capture's does, and ERRORLEVEL is 0. The
# screenshots are kept beside the DOS build, in dos-screenshots/.
#
# Usage: dos_intro.sh DOS_RUN_FOLDER HOST_RUN_FOLDER
# shellcheck source=SCRIPTDIR/dosbox.sh
source "$(dirname "$0")/dosbox.sh"
need Xvfb xdotool import convert

shots=$DOS_RUN/../dos-screenshots
mkdir -p "$shots"
started=$SECONDS

drive=$(dos_drive intro)
write_run_bat "$drive" INTRO.COM
if ! start_windowed "$drive" 120; then
    fail "DOSBox opened no window"
    finish
    exit
fi
if ! wait_for_program INTRO 20; then
    fail "INTRO.COM did not start: $(tail -3 "$drive.log" | tr '\n' ' ')"
fi
dosbox_screenshot "$shots/dialogue.png"
dosbox_keys n
# The logo and the frame are in colour from the first frame on; a loaded
# machine may take a while to get there, so the picture is taken again until
# it is the show's (20 s at most), then once more after three seconds, when
# the blue pattern and the bars are out.
colours=0
for _ in $(seq 40); do
    sleep 0.5
    dosbox_screenshot "$shots/show.png"
    colours=$(convert "$shots/show.png" -format %k info:)
    [ "$colours" -ge 64 ] && break
done
sleep 3
dosbox_screenshot "$shots/show.png"
colours=$(convert "$shots/show.png" -format %k info:)
if [ "$colours" -ge 64 ]; then
    pass "the show is on the screen: $colours colours in dos-screenshots/show.png"
else
    fail "the screen shows $colours colours, not the show (dos-screenshots/show.png)"
fi
dosbox_keys space
if ! wait_for_dosbox; then
    fail "DOSBox did not end after the key: the intro went on"
fi

code=$(exit_code "$drive")
if [ "$code" = 0 ]; then
    pass "ERRORLEVEL 0 after the show"
else
    fail "ERRORLEVEL $code after the show"
fi

host=$work/host
mkdir -p "$host"
cp "$HOST_RUN"/intro6.dat "$HOST_RUN"/music "$HOST_RUN"/CT-VOICE.DRV "$host"/
(cd "$host" && "$capture" --keys n --screen expected.txt >/dev/null)
if ! screen_text "$drive" >"$work/screen.txt"; then
    fail "SCREEN.COM read no text screen back"
elif diff -u "$host/expected.txt" "$work/screen.txt" >"$work/screen.diff"; then
    pass "the farewell on DOS's text screen equals intro-capture's, line for line"
else
    fail "the text screen differs from intro-capture's: $(head -20 "$work/screen.diff")"
fi
# The first line's I, in column 15, is yellow on black.
attribute=$(figures screen-attribute "$drive/SCREEN.BIN" 0 14)
if [ "$attribute" = 14 ]; then
    pass "the farewell's first line is yellow"
else
    fail "the farewell's first line has attribute $attribute, not 14 (yellow)"
fi
echo "DOSBox took $((SECONDS - started)) s"
finish
