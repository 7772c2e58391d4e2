# shellcheck shell=bash
# The show's pace on a DOSBox of a given speed, in emulated time: sourced
# after dosbox.sh.

# run_at_pace NAME KEYS CYCLES FRAMES: CAPTURE.COM FRAMES KEYS on a DOSBox of
# CYCLES a millisecond, in drive NAME; gives the drive's path, or fails.
run_at_pace() {
    local name=$1 keys=$2 cycles=$3 frames=$4 drive
    drive=$(dos_drive "$name")
    write_run_bat "$drive" "CAPTURE.COM $frames $keys"
    dosbox_cycles=$cycles run_unattended "$drive" $((frames / 35 + 60)) || return 1
    [ "$(exit_code "$drive")" = 0 ] && [ -s "$drive/PACE.BIN" ] || return 1
    echo "$drive"
}

# refreshes_lost DRIVE FRAMES: how many more refreshes than FRAMES - 1 the
# passes took, from PACE.BIN.
refreshes_lost() { figures pace-lost "$1/PACE.BIN" "$2"; }

# lost_refreshes NAME KEYS CYCLES FRAMES: the two above in one; "none"
# when the run failed.
lost_refreshes() {
    local drive
    drive=$(run_at_pace "$@") || {
        echo none
        return
    }
    refreshes_lost "$drive" "$4"
    rm -rf "$drive"
}
