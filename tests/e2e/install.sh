#!/usr/bin/env bash
# cmake --install into a scratch prefix whose name holds every character the
# desktop entry's Exec must quote (a space, ", $, ` and %), then the
# installed intro as a user runs it: vorkelund-intro on the path, started
# from a folder of the user's, in a terminal (a tmux pane) with its window on
# a virtual X server (Xvfb), F12 saving there; the desktop entry validated and
# started as a desktop starts it; the manual page, compressed, where man
# finds it; the installed recorder, vorkelund-intro-capture, writing in the
# user's folder; the line that says how to put a bin folder off the PATH on
# it.
#
# Usage: install.sh RUN_FOLDER   (the build's run folder; the build is its parent)
set -u

# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
run_folder_with "${1:-}" intro
build=$(cd "$run_folder/.." && pwd)

make_work
socket="intro-install-$$"
pane_history=40

prefix="$work/prefix with space \"quote\" \$dollar \`tick\` 100%"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    give_up "cmake --install: $(tail -3 "$work/install.log")"

name="the install holds the launcher, the program, its data files, the manual page, the desktop entry and its icon, all by the program's own name"
missing=""
for file in bin/vorkelund-intro libexec/vorkelund-intro/intro bin/vorkelund-intro-capture \
    libexec/vorkelund-intro/intro-capture share/vorkelund-intro/intro6.dat \
    share/vorkelund-intro/music share/vorkelund-intro/CT-VOICE.DRV \
    share/vorkelund-intro/vorkelund-intro.png share/icons/hicolor/256x256/apps/vorkelund-intro.png \
    share/man/man6/vorkelund-intro.6.gz share/man/man6/vorkelund-intro-capture.6.gz \
    share/applications/vorkelund-intro.desktop; do
    [ -s "$prefix/$file" ] || missing+=" $file"
done
# Nothing by the name of the system's own intro pages and commands.
for file in bin/intro bin/intro-capture share/man/man6/intro.6 share/man/man6/intro.6.gz; do
    [ -e "$prefix/$file" ] && missing+=" $file(there, hiding the system's)"
done
for file in bin/vorkelund-intro libexec/vorkelund-intro/intro bin/vorkelund-intro-capture \
    libexec/vorkelund-intro/intro-capture; do
    [ -x "$prefix/$file" ] || missing+=" $file(not executable)"
done
for data in intro6.dat music CT-VOICE.DRV vorkelund-intro.png; do
    cmp -s "$run_folder/$data" "$prefix/share/vorkelund-intro/$data" || missing+=" $data(differs)"
done
if [ -n "$missing" ]; then
    fail "$name: missing:$missing"
else
    pass "$name"
fi

# Exec quoted by the desktop entry rules: \" \$ \` with their backslash
# doubled by the value's own escapes, and %%; through env, since the prefix
# holds a % (see install/desktop_entry.cmake).
name="the desktop entry names the installed launcher, quoted, without a terminal, and validates"
desktop="$prefix/share/applications/vorkelund-intro.desktop"
quoted=$(printf '%s' "$prefix/bin/vorkelund-intro" | sed -e 's/[\\"`$]/\\\\&/g' -e 's/%/%%/g')
if ! grep -qxF "Exec=env \"$quoted\"" "$desktop" || ! grep -qxF "Terminal=false" "$desktop" ||
    ! grep -qxF "Icon=vorkelund-intro" "$desktop"; then
    fail "$name: $(grep -E '^(Exec|Terminal|Icon)=' "$desktop" | tr '\n' ' ')"
elif ! command -v desktop-file-validate >/dev/null 2>&1; then
    leave_out "$name: desktop-file-validate is not installed"
elif ! desktop-file-validate "$desktop" >"$work/validate.log" 2>&1; then
    fail "$name: $(head -3 "$work/validate.log")"
else
    pass "$name"
fi

name="the manual pages, the intro's and the recorder's, name every option"
page="$work/vorkelund-intro.6"
gzip -dc "$prefix/share/man/man6/vorkelund-intro.6.gz" >"$page"
absent=""
for option in fullscreen scale no\\-aspect presenter keys screenshots help version; do
    grep -qF -- "\\-\\-$option" "$page" || absent+=" --$option"
done
# The recorder's page is written from its --help: every option there.
capture_page="$work/vorkelund-intro-capture.6"
gzip -dc "$prefix/share/man/man6/vorkelund-intro-capture.6.gz" >"$capture_page"
for option in $("$capture" --help | sed -n 's/^  --\([a-z-]*\).*/\1/p'); do
    grep -qF -- "\-\-${option//-/\\-}" "$capture_page" || absent+=" --$option(the recorder's)"
done
if [ -n "$absent" ]; then
    fail "$name: not in the page:$absent"
elif ! command -v groff >/dev/null 2>&1; then
    leave_out "$name: groff is not installed"
elif [ -n "$(groff -man -Tutf8 -ww -z "$page" "$capture_page" 2>&1)" ]; then
    fail "$name: groff warns: $(groff -man -Tutf8 -ww -z "$page" "$capture_page" 2>&1 | head -2)"
else
    pass "$name"
fi

# The line says how, in words a shell takes as they are, with the prefix
# quoted; on the PATH, the folder gets no line.
name="an install whose bin folder is not on the PATH says how to put it there, and only then"
note_start="-- $prefix/bin is not on the PATH"
note_end="export PATH='$prefix/bin':\"\$PATH\""
if [ "$(grep -cF -- "$note_start" "$work/install.log")" -ne 1 ] ||
    [ "$(grep -F -- "$note_start" "$work/install.log" | grep -cF -- "$note_end")" -ne 1 ]; then
    fail "$name: $(grep -F 'not on the PATH' "$work/install.log" || echo "no line")"
elif ! PATH="$prefix/bin:$PATH" cmake --install "$build" --prefix "$prefix" >"$work/again.log" 2>&1; then
    fail "$name: the second install: $(tail -3 "$work/again.log")"
elif grep -qF "not on the PATH" "$work/again.log"; then
    fail "$name: on the PATH too: $(grep -F 'not on the PATH' "$work/again.log")"
else
    pass "$name"
fi

# Run from a folder of the user's, the recorder reads the install's data
# files and writes there, whatever its outputs' names; the data folder is
# left as it was.
name="vorkelund-intro-capture from the user's folder writes its PNG and video there, and names them in its last lines"
studio="$work/studio"
mkdir -p "$studio"
if ! (cd "$studio" && PATH="$prefix/bin:$PATH" vorkelund-intro-capture --keys n --frames 20 \
    --snap 20 --png shots --video show.mkv >"$work/capture.out" 2>&1); then
    fail "$name: $(tail -3 "$work/capture.out" | tr '\n' '|')"
elif [ "$(cd "$studio" && find . -type f | sort | tr '\n' ' ')" != "./shots/frame-000020.png ./show.mkv " ]; then
    fail "$name: the user's folder holds: $(cd "$studio" && find . -type f | tr '\n' ' ')"
elif [ "$(tail -2 "$work/capture.out" | cut -d: -f1 | tr '\n' '|')" != \
    "wrote $studio/shots/|wrote $studio/show.mkv|" ]; then
    fail "$name: its last lines do not name them: $(tail -2 "$work/capture.out" | tr '\n' '|')"
elif ! (cd "$run_folder" && ./intro-capture --keys n --frames 20 --snap 20 --png "$work/reference" >/dev/null 2>&1) ||
    ! cmp -s "$work/reference/frame-000020.png" "$studio/shots/frame-000020.png"; then
    fail "$name: its frame 20 is not the run folder's intro-capture's"
elif [ -n "$(ls "$prefix/share/vorkelund-intro" |
    grep -v -x -e intro6.dat -e music -e CT-VOICE.DRV -e vorkelund-intro.png)" ]; then
    fail "$name: files left in the data folder: $(ls "$prefix/share/vorkelund-intro")"
else
    pass "$name"
fi

# man-db looks beside each folder of the PATH for a man folder.
name="with the prefix's bin on the PATH, man finds the page"
if ! command -v man >/dev/null 2>&1; then
    leave_out "$name: man is not installed"
elif [ "$(cd / && env -u MANPATH PATH="$prefix/bin:$PATH" man -w vorkelund-intro 2>&1)" != \
    "$prefix/share/man/man6/vorkelund-intro.6.gz" ]; then
    fail "$name: man -w: $(cd / && env -u MANPATH PATH="$prefix/bin:$PATH" man -w vorkelund-intro 2>&1)"
else
    pass "$name"
fi

name="the installed intro --version, from another folder"
if ! version=$(cd / && "$prefix/bin/vorkelund-intro" --version 2>&1) || [ "${version#intro }" = "$version" ]; then
    fail "$name: got: $version"
else
    pass "$name"
fi

for tool in Xvfb tmux xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        leave_out "the installed show: $tool is not installed"
        finish "the install"
    fi
done
start_x_session 1024x768x24

command -v xprop >/dev/null 2>&1 || leave_out "the window's icon: xprop is not installed"

# The show from the launcher on the path, started in a folder of the
# user's: the data files are found in the install's own folder, and F12's
# screenshot lands in the user's folder, none in the data folder.
name="vorkelund-intro on the path, started in the user's folder: dialogue, show, F12 saved there, farewell, exit 0"
home="$work/home"
mkdir -p "$home"
tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
    "cd '$home' && PATH='$prefix/bin':\$PATH DISPLAY=$display SDL_AUDIODRIVER=dummy vorkelund-intro; echo EXIT=\$?; sleep 600"
if ! wait_for_text "[Y/n]:"; then
    fail "$name: no dialogue: $(pane | grep -v '^$' | tail -3 | tr '\n' '|')"
else
    keys n
    if ! window=$(window_id); then
        fail "$name: no window"
    else
        sleep 1
        # The window carries the logo as its icon, from the data folder.
        icon=$(DISPLAY=$display xprop -id "$window" -notype 32c _NET_WM_ICON 2>/dev/null | cut -c1-40)
        window_key "$window" F12
        sleep 1
        keys q
        if ! wait_for_text "EXIT=" 15; then
            fail "$name: did not end"
        elif ! pane -S -40 | grep -qF "It is over now!" || ! pane -S -40 | grep -qxF "EXIT=0"; then
            fail "$name: $(pane -S -40 | grep -v '^$' | tail -3 | tr '\n' '|')"
        elif [ "$(ls -A "$home" | tr '\n' ' ')" != "intro-0001-4x3.png intro-0001.png " ]; then
            fail "$name: the user's folder holds: $(ls -A "$home" | tr '\n' ' ')"
        elif ! pane -S -40 | grep -qF "intro: saved intro-0001.png, intro-0001-4x3.png in $home"; then
            fail "$name: no line naming the user's folder: $(pane -S -40 | grep 'intro:')"
        elif command -v xprop >/dev/null 2>&1 && [ "${icon#_NET_WM_ICON = 256, 256, }" = "$icon" ]; then
            fail "$name: the window has no 256x256 icon: ${icon:-no xprop}"
        elif [ -n "$(ls "$prefix/share/vorkelund-intro" |
            grep -v -x -e intro6.dat -e music -e CT-VOICE.DRV -e vorkelund-intro.png)" ]; then
            fail "$name: files left in the data folder: $(ls "$prefix/share/vorkelund-intro")"
        else
            pass "$name"
        fi
    fi
fi
tmux -L "$socket" kill-server >/dev/null 2>&1

# The desktop entry as a desktop starts it (gio reads Exec by the same
# rules), with no terminal, from the user's folder: the window is the whole
# PC, and F12 saves in that folder.
name="the desktop entry starts the intro without a terminal; F12 saves in the folder it was started from"
if ! command -v gio >/dev/null 2>&1; then
    leave_out "$name: gio is not installed"
else
    desk="$work/desk"
    mkdir -p "$desk"
    (cd "$desk" && DISPLAY=$display SDL_AUDIODRIVER=dummy exec setsid gio launch "$desktop" \
        </dev/null >"$work/desk.out" 2>&1)
    if ! window=$(window_id); then
        fail "$name: no window: $(tail -3 "$work/desk.out" | tr '\n' '|')"
    else
        window_key "$window" n
        sleep 1.5
        window=$(window_id)
        window_key "$window" F12
        sleep 1
        window_key "$window" q
        sleep 1
        # The farewell stays in the window until one more key.
        window_key "$(window_id)" space
        sleep 1
        if DISPLAY=$display xdotool search --onlyvisible --name '^VORKELUND$' >/dev/null 2>&1; then
            fail "$name: the window is still open"
        elif [ "$(ls -A "$desk" | tr '\n' ' ')" != "intro-0001-4x3.png intro-0001.png " ]; then
            fail "$name: the folder it was started from holds: $(ls -A "$desk" | tr '\n' ' ')"
        else
            pass "$name"
        fi
    fi
fi

finish "the install"
