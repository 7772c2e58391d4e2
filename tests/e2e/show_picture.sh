#!/usr/bin/env bash
# The README's picture, docs/show.png, is what intro-capture makes now, at
# 4:3: a change to the show that leaves it behind fails here, with the
# command that makes it anew.
#
# Usage: show_picture.sh RUN_FOLDER
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
run_folder_with "${1:-}" intro-capture
need "$figures_tool"
source_folder=$(cd "$(dirname "$0")/../.." && pwd)
make_work

"$source_folder/scripts/show_picture.sh" "$run_folder" "$work/show.png" >"$work/out" 2>&1 ||
    give_up "scripts/show_picture.sh: $(tail -3 "$work/out")"
grep -qF '](docs/show.png)' "$source_folder/README.md" || fail "the README does not show docs/show.png"
cmp -s "$work/show.png" "$source_folder/docs/show.png" ||
    fail "docs/show.png is not what intro-capture makes now;" \
        "make it anew with: scripts/show_picture.sh build/run docs/show.png"
[ "$(figures png-size "$work/show.png")" = 640x480 ] || fail "the picture is not 640x480"
finish "the README's picture"
