#!/usr/bin/env bash
# The README's picture, docs/show.png, is what intro-capture makes now, at
# 4:3: a change to the show that leaves it behind fails here, with the
# command that makes it anew.
#
# Usage: show_picture.sh RUN_FOLDER
set -u
if [ $# -ne 1 ] || [ ! -x "$1/intro-capture" ]; then
    echo "usage: $0 RUN_FOLDER (with intro-capture built in it)" >&2
    exit 2
fi
source_folder=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$source_folder/scripts/show_picture.sh" "$1" "$work/show.png" >"$work/out" 2>&1; then
    echo "FAIL - scripts/show_picture.sh: $(tail -3 "$work/out")"
    exit 1
fi
if ! grep -qF '](docs/show.png)' "$source_folder/README.md"; then
    echo "FAIL - the README does not show docs/show.png"
    exit 1
fi
if ! cmp -s "$work/show.png" "$source_folder/docs/show.png"; then
    echo "FAIL - docs/show.png is not what intro-capture makes now;" \
        "make it anew with: scripts/show_picture.sh build/run docs/show.png"
    exit 1
fi
# 640x480 in the PNG's own header, bytes 16 to 23.
if [ "$(od -An -tx1 -j16 -N8 "$work/show.png" | tr -d ' \n')" != 00000280000001e0 ]; then
    echo "FAIL - the picture is not 640x480"
    exit 1
fi
echo "ok - docs/show.png is intro-capture's frame 180 at 4:3"
