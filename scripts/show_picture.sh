#!/bin/sh
# The README's picture of the show, docs/show.png: frame 180 of the show
# with the emulated card, where the blue stripes, the raster bars, the logo
# and the scroll text all show, at 4:3 (640x480), as intro-capture draws
# it. After a change to the show, make it anew from the source folder:
#   scripts/show_picture.sh build/run docs/show.png
set -eu
if [ "$#" -ne 2 ] || [ ! -x "$1/intro-capture" ]; then
    echo "usage: scripts/show_picture.sh RUN_FOLDER PICTURE (with intro-capture built in RUN_FOLDER)" >&2
    exit 64
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1/intro-capture" --data "$1" --keys '\r\r\r' --frames 180 --snap 180 --scale 2 \
    --png "$work/frames" >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
cp "$work/frames/frame-000180.png" "$2"
