#!/bin/sh
# Installs the Debian packages that the named lists hold (build, test), as
# root or through sudo, fetching the package lists first on a fresh machine.
set -eu
cd "$(dirname "$0")"

if [ "$#" -eq 0 ]; then
    echo "usage: deps/install.sh LIST..." >&2
    exit 64
fi

packages=""
for list in "$@"; do
    if [ ! -f "$list.txt" ]; then
        echo "deps/install.sh: no package list '$list'" >&2
        exit 64
    fi
    packages="$packages $(cat "$list.txt")"
done

# An npm already on the path, one that came with a JavaScript runtime from
# outside Debian, serves as it is: apt would refuse Debian's npm beside it.
if command -v npm >/dev/null 2>&1; then
    # shellcheck disable=SC2086 # one word a package
    packages=$(printf '%s\n' $packages | grep -vx npm | tr '\n' ' ')
fi

as_root=""
if [ "$(id -u)" -ne 0 ]; then
    as_root="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -qq
# shellcheck disable=SC2086 # one word a package
$as_root apt-get install -y -qq $packages
