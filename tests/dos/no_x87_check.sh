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
for tool in nasm objdump cmake; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# no_x87 IMAGE MAP: the check's verdict, its message in $work/message.
no_x87() {
    cmake -DIMAGE="$1" -DMAP="$2" -DOBJDUMP=objdump -P "$check" >"$work/message" 2>&1
}

for image in "$DOS_RUN/INTRO.COM" "$DOS_RUN/../dos-checks/CAPTURE.COM" "$DOS_RUN/../dos-checks/PROFILE.COM"; do
    program=$(basename "$image")
    if no_x87 "$image" "$DOS_OBJECTS/$program.map"; then
        echo "ok: $program holds no coprocessor instruction"
    else
        echo "FAILED: $program: $(cat "$work/message")"
        failed=1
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
nasm -f bin -o "$work/X.COM" "$work/fixture.asm" || exit 1
printf '.text           0x00000100     0x%x\n' 7 >"$work/X.map"
if no_x87 "$work/X.COM" "$work/X.map"; then
    echo "FAILED: the check passed a program with fld and fwait in its code"
    failed=1
elif grep -q "fld" "$work/message" && grep -q "fwait" "$work/message" && ! grep -q "mov" "$work/message"; then
    echo "ok: a program with fld and fwait in its code fails, and the message names the two"
else
    echo "FAILED: the check's message does not name fld and fwait alone: $(cat "$work/message")"
    failed=1
fi
printf '.text           0x00000100     0x%x\n' 3 >"$work/code-only.map"
printf 'org 100h\nfs mov al, [bx]\ndb 0D9h, 0C0h, 9Bh\n' >"$work/data.asm"
nasm -f bin -o "$work/D.COM" "$work/data.asm" || exit 1
if no_x87 "$work/D.COM" "$work/code-only.map"; then
    echo "ok: the same bytes in the data after the code pass"
else
    echo "FAILED: data after the code was taken for code: $(cat "$work/message")"
    failed=1
fi
exit "$failed"
