#!/usr/bin/env bash
# deps/install.sh over its lists: every list's names resolve in apt (a dry
# run, which installs nothing); as a user without sudo, every package there
# means exit 0 with a line that says so, and a package missing means its
# name, the command to run as root, a failure, and nothing installed. The
# user's runs go as nobody when this runs as root, with a PATH that holds
# every program of the machine's but sudo.
#
# Usage: package_lists.sh [RUN_FOLDER]   (the lists are the source's own)
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
source_folder=$(cd "$(dirname "$0")/../.." && pwd)
need dpkg-query apt-get
make_work
chmod 755 "$work"

# The lists of the source, and one that names a package no one has.
cp -r "$source_folder/deps" "$work/deps"
absent=vorkelund-intro-no-such-package
# It includes itself too, which is read once.
printf '%s\n' "include build" "$absent" "include missing" >"$work/deps/missing.txt"
chmod -R a+rX "$work/deps"

# Every program of the machine's but sudo.
mkdir "$work/bin"
for folder in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
    [ -d "$folder" ] || continue
    for program in "$folder"/*; do
        name=${program##*/}
        [ "$name" = sudo ] || [ -e "$work/bin/$name" ] || ln -s "$program" "$work/bin/$name"
    done
done

# deps/install.sh LIST... as a user: output in $work/out, exit code echoed.
as_user() {
    local as=()
    if [ "$(id -u)" -eq 0 ]; then
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    (cd / && env -i HOME=/nonexistent PATH="$work/bin" "${as[@]}" sh "$work/deps/install.sh" "$@" \
        >"$work/out" 2>&1)
    echo $?
}

for list in build dos web test; do
    name="every package of the $list list resolves in apt"
    if "$source_folder/deps/install.sh" --dry-run "$list" >"$work/dry.log" 2>&1; then
        pass "$name"
    else
        fail "$name: $(grep -m 3 '^E:' "$work/dry.log" | tr '\n' '|')"
    fi
done

name="a dry run fails on a name that does not resolve"
if "$work/deps/install.sh" --dry-run missing >"$work/dry.log" 2>&1; then
    fail "$name: it passed"
elif ! grep -qF "$absent" "$work/dry.log"; then
    fail "$name: $(head -3 "$work/dry.log" | tr '\n' '|')"
else
    pass "$name"
fi

# Only when this machine has every package of the lists: else the user's
# run is rightly refused, as the next case shows.
name="as a user without sudo, every package there: exit 0 and a line that says so"
if [ "$("$source_folder/deps/install.sh" --dry-run build dos web test 2>&1 | grep -c '^Inst ')" -ne 0 ]; then
    leave_out "$name: this machine lacks some of the packages"
else
    code=$(as_user build dos web test)
    if [ "$code" -ne 0 ] || ! grep -qxF "deps/install.sh: every package of build dos web test is installed" "$work/out"; then
        fail "$name: exit $code: $(tr '\n' '|' <"$work/out")"
    else
        pass "$name"
    fi
fi

name="as a user without sudo, one package missing: its name, the command for root, exit non-zero, nothing installed"
code=$(as_user missing)
if [ "$code" -eq 0 ]; then
    fail "$name: exit 0: $(tr '\n' '|' <"$work/out")"
elif ! grep -qxF "deps/install.sh: not installed: $absent" "$work/out" ||
    ! grep -qF "as root, run: apt-get install $absent" "$work/out"; then
    fail "$name: exit $code: $(tr '\n' '|' <"$work/out")"
elif dpkg-query -W "$absent" >/dev/null 2>&1; then
    fail "$name: $absent is known to dpkg now"
else
    pass "$name"
fi

name="an unknown list is refused with the usage, 64"
code=$(as_user build nonesuch)
if [ "$code" -ne 64 ] || ! grep -qF "no package list 'nonesuch'" "$work/out"; then
    fail "$name: exit $code: $(tr '\n' '|' <"$work/out")"
else
    pass "$name"
fi

finish
