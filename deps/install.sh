#!/bin/sh
# Installs the Debian packages that the named lists hold, as root or through
# sudo, fetching the package lists first on a fresh machine. Each list is for
# one purpose:
#   build  the window, intro-capture and the Debian package
#   dos    building INTRO.COM and running it in DOSBox (with build)
#   web    building the page and serving it
#   windows  cross-building intro.exe and running it under Wine
#   test   what the tests need beyond those; it brings dos, web and windows too
# A line "include LIST" brings that list's packages. What is installed
# already is left alone: when nothing is missing, nothing needs root.
#
# --dry-run asks apt what it would do for every package of the lists,
# installing nothing, so that a name that no longer resolves shows.
set -eu
cd "$(dirname "$0")"

usage="usage: deps/install.sh [--dry-run] LIST... (build, dos, web, windows, test)"
dry_run=""
if [ "${1:-}" = "--dry-run" ]; then
    dry_run=yes
    shift
fi
if [ "$#" -eq 0 ]; then
    echo "$usage" >&2
    exit 64
fi

# The packages of a list and of the lists it includes, one a line; a list
# already read is not read again.
read_lists=" "
read_list() {
    case "$read_lists" in *" $1 "*) return 0 ;; esac
    read_lists="$read_lists$1 "
    if [ ! -f "$1.txt" ]; then
        echo "deps/install.sh: no package list '$1'" >&2
        echo "$usage" >&2
        exit 64
    fi
    while read -r word rest || [ -n "${word:-}" ]; do
        if [ "$word" = include ]; then
            read_list "$rest"
        elif [ -n "$word" ]; then
            echo "$word"
        fi
    done <"$1.txt"
}

packages=""
for list in "$@"; do
    # A list that is not there ends the script here, not in the pipe.
    listed=$(read_list "$list") || exit 64
    packages="$packages $listed"
done
# shellcheck disable=SC2086 # one word a package
packages=$(printf '%s\n' $packages | sort -u | tr '\n' ' ')

# An npm already on the path, one that came with a JavaScript runtime from
# outside Debian, serves as it is: apt would refuse Debian's npm beside it.
if command -v npm >/dev/null 2>&1; then
    # shellcheck disable=SC2086 # one word a package
    packages=$(printf '%s\n' $packages | grep -vx npm | tr '\n' ' ')
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "deps/install.sh: this needs Debian's dpkg and apt; the lists in $(pwd) name the packages" >&2
    exit 69
fi

export DEBIAN_FRONTEND=noninteractive
if [ -n "$dry_run" ]; then
    # shellcheck disable=SC2086 # one word a package
    exec apt-get install --simulate -qq $packages
fi

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null) || status=""
    [ "$status" = "ii " ] || missing="$missing $package"
done
if [ -z "$missing" ]; then
    echo "deps/install.sh: every package of $* is installed"
    exit 0
fi

as_root=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "deps/install.sh: not installed:$missing" >&2
        echo "deps/install.sh: there is no sudo here; as root, run: apt-get install$missing" >&2
        exit 1
    fi
    as_root="sudo"
fi

$as_root apt-get update -qq
# shellcheck disable=SC2086 # one word a package
$as_root apt-get install -y -qq $missing
