#!/usr/bin/env bash
# build/run-dos/ holds what a user copies to a PC and nothing else: the
# intro, its driver, its data files and a README.TXT that says how to start
# it, in DOS's text (CR LF line ends, printable ASCII, the half of code page
# 437 that every DOS shows the same, in lines that fit its 80 columns). The
# checks' own programs are in dos-checks/ beside it.
#
# Usage: run_folder.sh DOS_RUN_FOLDER
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
DOS_RUN=${1:?usage: $0 DOS_RUN_FOLDER}
[ -f "$DOS_RUN/INTRO.COM" ] || skip "the DOS build is missing (cmake --build build --target dos)"

# expect WHAT COMMAND...: the check passes when the command does.
expect() {
    local what=$1
    shift
    if "$@"; then
        pass "$what"
    else
        fail "$what"
    fi
}

want="CT-VOICE.DRV INTRO.COM README.TXT intro6.dat music"
got=$(cd "$DOS_RUN" && LC_ALL=C ls -A | tr '\n' ' ')
got=${got% }
expect "run-dos/ holds $want (it holds $got)" [ "$got" = "$want" ]
for program in CAPTURE.COM PROFILE.COM; do
    expect "$program is in dos-checks/" [ -f "$DOS_RUN/../dos-checks/$program" ]
done

readme=$DOS_RUN/README.TXT
lines=$(wc -l <"$readme")
ended=$(grep -c $'\r$' "$readme")
ends_with_cr_lf() { [ "$lines" -gt 0 ] && [ "$ended" = "$lines" ] && tail -c 2 "$readme" | cmp -s - <(printf '\r\n'); }
expect "every one of README.TXT's $lines lines ends with CR LF ($ended do), the last too" ends_with_cr_lf
others=$(LC_ALL=C tr -d '\r\n -~' <"$readme" | wc -c)
bare=$(sed 's/\r$//' "$readme" | grep -c $'\r')
expect "README.TXT holds printable ASCII and line ends only ($others other bytes, $bare CRs within lines)" \
    [ "$others$bare" = 00 ]
widest=$(sed 's/\r$//' "$readme" | wc -L)
expect "README.TXT's lines fit DOS's 80 columns (the widest holds $widest)" [ "$widest" -le 79 ]
expect "README.TXT says to type INTRO" grep -qx $'    INTRO\r' "$readme"
for file in INTRO.COM CT-VOICE.DRV INTRO6.DAT MUSIC; do
    expect "README.TXT names $file" grep -q "^    $file " "$readme"
done
finish "the DOS run folder"
