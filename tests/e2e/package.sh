#!/usr/bin/env bash
# The Debian package, as the build's package target makes it (CPack, here
# into a folder of the check's own): its name, every file under /usr, the
# fields Debian asks for with the libraries dpkg-shlibdeps found, apt able
# to install it (a dry run), lintian without an error, and the files
# unpacked into a folder of the check's own (never installed into this
# machine) giving a program and a recorder that run from anywhere.
#
# Usage: package.sh RUN_FOLDER   (the build's run folder; the build is its parent)
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
run_folder_with "${1:-}" intro intro-capture
run=$run_folder
build=$(dirname "$run")
need cpack dpkg-deb dpkg-shlibdeps lintian apt-get
make_work

version=$("$run/intro" --version | cut -d' ' -f2)
deb="$work/vorkelund-intro_${version}_amd64.deb"
name="the package target writes vorkelund-intro_${version}_amd64.deb"
if ! (cd "$build" && cpack --config CPackConfig.cmake -B "$work" >"$work/cpack.log" 2>&1); then
    give_up "$name: $(tail -3 "$work/cpack.log" | tr '\n' '|')"
elif [ ! -s "$deb" ]; then
    give_up "$name: it wrote: $(cd "$work" && ls -- *.deb 2>/dev/null)"
fi
pass "$name"

name="the package holds the launcher, the recorder, the program, its data, the manual pages, the desktop entry, the icon and Debian's documents, under /usr"
dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$work/contents"
missing=""
for file in /usr/games/vorkelund-intro /usr/games/vorkelund-intro-capture \
    /usr/libexec/vorkelund-intro/intro /usr/libexec/vorkelund-intro/intro-capture \
    /usr/share/vorkelund-intro/intro6.dat /usr/share/vorkelund-intro/music \
    /usr/share/vorkelund-intro/CT-VOICE.DRV /usr/share/vorkelund-intro/vorkelund-intro.png \
    /usr/share/man/man6/vorkelund-intro.6.gz /usr/share/man/man6/vorkelund-intro-capture.6.gz \
    /usr/share/applications/vorkelund-intro.desktop \
    /usr/share/icons/hicolor/256x256/apps/vorkelund-intro.png \
    /usr/share/doc/vorkelund-intro/copyright /usr/share/doc/vorkelund-intro/changelog.gz; do
    grep -qxF "$file" "$work/contents" || missing+=" $file"
done
outside=$(grep -v -e '^/usr/' -e '^/$' "$work/contents" | tr '\n' ' ')
if [ -n "$missing" ] || [ -n "$outside" ]; then
    fail "$name: missing:${missing:- none}; outside /usr: ${outside:-none}"
else
    pass "$name"
fi

# The fields, each as Debian asks; the dependencies are the shared
# libraries that the programs link, which dpkg-shlibdeps found.
name="the package's section, maintainer, description and library dependencies"
field() { dpkg-deb --field "$deb" "$1"; }
wrong=""
[ "$(field Section)" = games ] || wrong+=" Section=$(field Section)"
[ "$(field Architecture)" = amd64 ] || wrong+=" Architecture=$(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || wrong+=" Maintainer=$(field Maintainer)"
[ "$(field Description | wc -l)" -ge 3 ] || wrong+=" a description of one line"
for library in libsdl2-2.0-0 libpng16-16 libx11-6 libavcodec libstdc++6 libc6; do
    field Depends | grep -qF "$library" || wrong+=" no $library in Depends"
done
if [ -n "$wrong" ]; then
    fail "$name: $wrong"
else
    pass "$name"
fi

# apt's dry run: every dependency resolves on this Debian, and nothing is
# installed.
name="apt would install the package with its dependencies"
if ! apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 ||
    ! grep -q '^Inst vorkelund-intro ' "$work/apt.log"; then
    fail "$name: $(grep -v '^\(Inst\|Conf\) ' "$work/apt.log" | tail -3 | tr '\n' '|')"
else
    pass "$name"
fi

name="lintian reports no error"
if ! lintian "$deb" >"$work/lintian.log" 2>&1 || grep -q '^E:' "$work/lintian.log"; then
    fail "$name: $(grep -v 'not recommended' "$work/lintian.log" | head -5 | tr '\n' '|')"
else
    pass "$name"
fi

# Unpacked, the launchers find the program and its data from their own
# place, as they do under /usr; the desktop entry names /usr's.
root="$work/root"
dpkg-deb -x "$deb" "$root"
name="unpacked into a folder, the intro and the recorder run from another folder"
studio="$work/studio"
mkdir -p "$studio"
if ! version_line=$(cd "$studio" && "$root/usr/games/vorkelund-intro" --version 2>&1) ||
    [ "$version_line" != "$("$run/intro" --version)" ]; then
    fail "$name: vorkelund-intro --version: $version_line"
elif ! (cd "$studio" && "$root/usr/games/vorkelund-intro-capture" --keys n --frames 10 --snap 10 \
    --png shots >"$work/capture.out" 2>&1); then
    fail "$name: vorkelund-intro-capture: $(tail -3 "$work/capture.out" | tr '\n' '|')"
elif ! (cd "$run" && ./intro-capture --keys n --frames 10 --snap 10 --png "$work/reference" \
    >/dev/null 2>&1) || ! cmp -s "$work/reference/frame-000010.png" "$studio/shots/frame-000010.png"; then
    fail "$name: its frame 10 is not the run folder's intro-capture's"
elif ! grep -qxF 'Exec="/usr/games/vorkelund-intro"' "$root/usr/share/applications/vorkelund-intro.desktop"; then
    fail "$name: the desktop entry: $(grep Exec= "$root/usr/share/applications/vorkelund-intro.desktop")"
else
    pass "$name"
fi

finish
