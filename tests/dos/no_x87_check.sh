#!/usr/bin/env bash
# The build's coprocessor check (platform/dos/check_no_x87.cmake): it passes
# the DOS programs as built, and fails a program whose code holds one
# coprocessor instruction among plain ones, naming it; the same bytes in the
# data after the code, where they are no instruction, pass.
#
# Usage: no_x87_check.sh DOS_RUN_FOLDER DOS_OBJECT_FOLDER
set -u
DOS_RUN=${1:?usage: $0 DOS_RUN_FOLDER DOS_OBJECT_FOLDER}
DOS_OBJECTS=${2:?usage: $0 DOS_RUN_FOLDER DOS_OBJECT_FOLDER}
check=$(dirname "$0")/../../platform/dos/check_no_x87.cmake
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
need nasm objdump cmake
make_work

# no_x87 IMAGE MAP: the check's verdict, its message in $work/message.
no_x87() {
    cmake -DIMAGE="$1" -DMAP="$2" -DOBJDUMP=objdump -P "$check" >"$work/message" 2>&1
}

for image in "$DOS_RUN/INTRO.COM" "$DOS_RUN/../dos-checks/CAPTURE.COM" "$DOS_RUN/../dos-checks/PROFILE.COM"; do
    program=$(basename "$image")
    if no_x87 "$image" "$DOS_OBJECTS/$program.map"; then
        pass "$program holds no coprocessor instruction"
    else
        fail "$program: $(cat "$work/message")"
    fi
done

# code: a prefixed move, the coprocessor's load, its wait, a return; then
# data bytes that would disassemble as coprocessor instructions.
cat >"$work/fixture.asm" <<'ASM'
        org     100h
code:   fs mov  al, [bx]
        fld     st0
        fwait
        ret
codeEnd:
data:   db      0D9h, 0C0h, 9Bh
ASM
nasm -f bin -o "$work/X.COM" "$work/fixture.asm" || give_up "nasm fails on the fixture"
printf '.text           0x00000100     0x%x\n' 7 >"$work/X.map"
if no_x87 "$work/X.COM" "$work/X.map"; then
    fail "the check passed a program with fld and fwait in its code"
elif grep -q "fld" "$work/message" && grep -q "fwait" "$work/message" && ! grep -q "mov" "$work/message"; then
    pass "a program with fld and fwait in its code fails, and the message names the two"
else
    fail "the check's message does not name fld and fwait alone: $(cat "$work/message")"
fi
printf '.text           0x00000100     0x%x\n' 3 >"$work/code-only.map"
printf 'org 100h\nfs mov al, [bx]\ndb 0D9h, 0C0h, 9Bh\n' >"$work/data.asm"
nasm -f bin -o "$work/D.COM" "$work/data.asm" || give_up "nasm fails on the fixture"
if no_x87 "$work/D.COM" "$work/code-only.map"; then
    pass "the same bytes in the data after the code pass"
else
    fail "data after the code was taken for code: $(cat "$work/message")"
fi
finish "the coprocessor check"
