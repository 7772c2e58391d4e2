#!/usr/bin/env bash
# cmake --install into a scratch prefix, then the installed intro as a user
# runs it: the launcher on the path, started from another folder, in a
# terminal (a tmux pane) with its window on a virtual X server (Xvfb); the
# manual page and the desktop entry where the desktop finds them.
#
# Usage: install.sh RUN_FOLDER   (the build's run folder; the build is its parent)
set -u

if [ $# -ne 1 ] || [ ! -x "$1/intro" ]; then
    echo "usage: $0 RUN_FOLDER (with the intro built in it)" >&2
    exit 2
fi
build=$(cd "$1/.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/x_session.sh
source "$(dirname "$0")/../../scripts/x_session.sh"

work=$(mktemp -d)
socket="intro-install-$$"
pane_history=40
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "ok - $1"; }
fail() {
    echo "FAIL - $1: $2"
    failures=$((failures + 1))
}
# Cases that could not run for want of a tool: the script then ends as
# skipped (77), not as passed.
left_out=()
finish() {
    local case
    for case in "${left_out[@]}"; do
        echo "skip - $case"
    done
    if [ "$failures" -ne 0 ]; then
        echo "$failures case(s) failed"
        exit 1
    fi
    if [ ${#left_out[@]} -ne 0 ]; then
        echo "the other cases passed"
        exit 77
    fi
    echo "all cases passed"
    exit 0
}

prefix="$work/prefix with space"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    fail "cmake --install" "$(tail -3 "$work/install.log")"
    exit 1
fi

name="the install holds the launcher, the program, its data files, the manual page and the desktop entry"
missing=""
for file in bin/intro libexec/vorkelund-intro/intro share/vorkelund-intro/intro6.dat \
    share/vorkelund-intro/music share/vorkelund-intro/CT-VOICE.DRV share/man/man6/intro.6 \
    share/applications/vorkelund-intro.desktop; do
    [ -s "$prefix/$file" ] || missing+=" $file"
done
for file in bin/intro libexec/vorkelund-intro/intro; do
    [ -x "$prefix/$file" ] || missing+=" $file(not executable)"
done
for data in intro6.dat music CT-VOICE.DRV; do
    cmp -s "$1/$data" "$prefix/share/vorkelund-intro/$data" || missing+=" $data(differs)"
done
if [ -n "$missing" ]; then
    fail "$name" "missing:$missing"
else
    pass "$name"
fi

name="the desktop entry starts the installed launcher without a terminal"
desktop="$prefix/share/applications/vorkelund-intro.desktop"
if ! grep -qxF "Exec=\"$prefix/bin/intro\"" "$desktop" || ! grep -qxF "Terminal=false" "$desktop"; then
    fail "$name" "$(grep -E '^(Exec|Terminal)=' "$desktop" | tr '\n' ' ')"
elif ! command -v desktop-file-validate >/dev/null 2>&1; then
    left_out+=("$name: desktop-file-validate is not installed")
elif ! desktop-file-validate "$desktop" >"$work/validate.log" 2>&1; then
    fail "$name" "$(head -3 "$work/validate.log")"
else
    pass "$name"
fi

name="the manual page names every option"
page="$prefix/share/man/man6/intro.6"
absent=""
for option in fullscreen scale no\\-aspect help version; do
    grep -qF -- "\\-\\-$option" "$page" || absent+=" --$option"
done
if [ -n "$absent" ]; then
    fail "$name" "not in the page:$absent"
elif ! command -v groff >/dev/null 2>&1; then
    left_out+=("$name: groff is not installed")
elif [ -n "$(groff -man -Tutf8 -ww -z "$page" 2>&1)" ]; then
    fail "$name" "groff warns: $(groff -man -Tutf8 -ww -z "$page" 2>&1 | head -2)"
else
    pass "$name"
fi

name="the installed intro --version, from another folder"
if ! version=$(cd / && "$prefix/bin/intro" --version 2>&1) || [ "${version#intro }" = "$version" ]; then
    fail "$name" "got: $version"
else
    pass "$name"
fi

for tool in Xvfb tmux xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        left_out+=("the installed show: $tool is not installed")
        finish
    fi
done
if ! start_private_xvfb 1024x768x24 "$work/xvfb.log"; then
    echo "FAIL: Xvfb did not start" >&2
    exit 1
fi

# The show from the launcher on the path, started in the home folder: the
# data files are found in the install's own folder.
name="the installed intro on the path, started elsewhere: dialogue, show, farewell, exit 0"
mkdir -p "$work/home"
tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
    "cd '$work/home' && PATH='$prefix/bin':\$PATH DISPLAY=$display SDL_AUDIODRIVER=dummy intro; echo EXIT=\$?; sleep 600"
if ! wait_for_text "[Y/n]:"; then
    fail "$name" "no dialogue: $(pane | grep -v '^$' | tail -3 | tr '\n' '|')"
else
    keys n
    if ! window_id >/dev/null; then
        fail "$name" "no window"
    else
        sleep 1
        keys q
        if ! wait_for_text "EXIT=" 15; then
            fail "$name" "did not end"
        elif ! pane -S -40 | grep -qF "It is over now!" || ! pane -S -40 | grep -qxF "EXIT=0"; then
            fail "$name" "$(pane -S -40 | grep -v '^$' | tail -3 | tr '\n' '|')"
        elif [ -n "$(ls -A "$work/home")" ]; then
            fail "$name" "left files in the folder it was started from: $(ls -A "$work/home")"
        else
            pass "$name"
        fi
    fi
fi

finish
