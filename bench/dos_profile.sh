#!/usr/bin/env bash
# Where a frame's instructions go on the DOS PC: PROFILE.COM counts every
# instruction the program runs by its address over passes 101 to 700 (one
# turn of the show's timeline) in DOSBox, and this script adds them up by
# function with the linker's map and by piece of the frame, as instructions
# a pass and as the share of a refresh of a PC of CYCLES cycles a
# millisecond (DOSBox's normal core runs about one instruction a cycle;
# bench/tools/dos_profile_report.cpp adds them up).
# The colour upload's port writes take DOSBox's 0.75 us each on top. Waiting
# for the retrace is left out: it fills whatever a frame leaves.
#
# Usage: bench/dos_profile.sh [DOS_RUN [HOST_RUN [CYCLES]]]
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../tests/dos/dosbox.sh
source "$here/../tests/dos/dosbox.sh" "${1:-$here/../build/run-dos}" "${2:-$here/../build/run}"
cycles=${3:-3000}
map=$DOS_RUN/../dos-objects/PROFILE.COM.map
if [ ! -f "$DOS_CHECKS/PROFILE.COM" ] || [ ! -f "$map" ]; then
    give_up "PROFILE.COM or its map is missing (cmake --build build --target dos)"
fi
report=$HOST_RUN/../bench/dos_profile_report
need "$report"

for keys in n '\r\r\r'; do
    drive=$(dos_drive "profile-${keys//\\/}")
    cp "$DOS_CHECKS/PROFILE.COM" "$drive/"
    write_run_bat "$drive" "PROFILE.COM 701 $keys"
    # The trap makes every instruction a dozen: a fast PC keeps the show near
    # its pace, so that the music's interrupts fall as they would.
    dosbox_cycles=200000 run_unattended "$drive" 300 || give_up "DOSBox did not finish"
    [ -s "$drive/PROFILE.BIN" ] ||
        give_up "PROFILE.COM wrote no PROFILE.BIN: $(screen_text "$drive" | grep -v '^$' | head -3)"
    echo "answers $keys:"
    "$report" "$drive/PROFILE.BIN" "$map" "$cycles" || give_up "the report fails"
done
