#!/usr/bin/env bash
# A whole-run check that cannot run for want of a tool shows as skipped
# (exit 77), never as passed or failed: with xdotool, ImageMagick and sox
# each taken off the PATH in turn, every whole-run check of the build
# (ctest's e2e, dos and windows labels) that uses the tool runs under ctest
# and must come out skipped.
#
# A check uses a tool when its script, or the top level of a support file it
# sources, names the tool or a support function that uses it (the harness's
# X session uses xdotool, its window_lit ImageMagick); the others are left
# alone: the check takes about a minute, the Windows PC's run without sox the
# most of it, as that check leaves out only its music.
#
# Usage: missing_tools.sh RUN_FOLDER   (the build's run folder; the build is its parent)
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
run_folder_with "${1:-}" intro-capture
build=$(cd "$run_folder/.." && pwd)
need ctest
ctest_program=$(command -v ctest)
make_work

# label|the programs a script calls|more of the package's, off the PATH too
tool_groups=(
    "xdotool|xdotool|"
    "ImageMagick|compare composite convert identify import magick mogrify montage|animate conjure display stream"
    "sox|sox soxi|play rec"
)

# The whole-run checks as "NAME SCRIPT", one a line, this one left out.
ctest --test-dir "$build" -N -V -L 'e2e|dos|windows' 2>/dev/null |
    sed -n -e 's/^[0-9]*: Test command: [^ ]*bash "\([^"]*\)".*/script \1/p' \
        -e 's/^ *Test #[0-9]*: \(.*\)/name \1/p' |
    while read -r kind value; do
        if [ "$kind" = script ]; then
            script=$value
        elif [ "$value" != e2e.missing_tools ]; then
            echo "$value $script"
        fi
    done >"$work/checks"
[ -s "$work/checks" ] || give_up "ctest lists no whole-run checks in $build"

# A file's lines outside comments, split into its functions' bodies
# ("function NAME BODY", one a function) and its top level ("top LINE").
split_functions() {
    sed -e '/^[[:space:]]*#/d' "$1" | awk '
        function done() { if (name != "") print "function " name " " body; name = ""; body = "" }
        /^[a-z_][a-z_0-9]*\(\) *\{.*\} *$/ { n = $1; sub(/\(\).*/, "", n); name = n; body = $0; done(); next }
        /^[a-z_][a-z_0-9]*\(\) *\{/ { name = $1; sub(/\(\).*/, "", name); body = ""; next }
        name != "" && /^\}/ { done(); next }
        name != "" { body = body " " $0; next }
        { print "top " $0 }'
}

# The support files a script sources, and theirs, one a line.
sourced_by() {
    local file=$1 folder line path
    folder=$(dirname "$file")
    sed -n 's/^[[:space:]]*source "$(dirname "\(\$0\|${BASH_SOURCE\[0\]}\)")\/\([^"]*\)".*/\2/p' "$file" |
        while read -r line; do
            path=$(realpath "$folder/$line")
            echo "$path"
            sourced_by "$path"
        done
}

# Every support file's functions, once.
for script in $(cut -d' ' -f2 "$work/checks" | sort -u); do
    sourced_by "$script"
done | sort -u >"$work/support"
while read -r support; do
    split_functions "$support"
done <"$work/support" | grep '^function ' >"$work/functions"

for group in "${tool_groups[@]}"; do
    IFS='|' read -r label called others <<<"$group"
    read -r -a tools <<<"$called"
    read -r -a off_path <<<"$called $others"

    # The tool's names and every support function that uses one of them,
    # or a function that does.
    words=("${tools[@]}")
    while :; do
        pattern="\\b($(
            IFS='|'
            echo "${words[*]}"
        ))\\b"
        mapfile -t more < <(grep -E "^function [a-z_0-9]+ .*$pattern" "$work/functions" | cut -d' ' -f2 |
            sort -u | grep -vxF -f <(printf '%s\n' "${words[@]}"))
        [ ${#more[@]} -gt 0 ] || break
        words+=("${more[@]}")
    done

    # The checks that use them.
    users=()
    while read -r name script; do
        {
            split_functions "$script" | sed 's/^[a-z]* //'
            sourced_by "$script" | while read -r support; do
                split_functions "$support" | sed -n 's/^top //p'
            done
        } | grep -qE "$pattern" && users+=("$name")
    done <"$work/checks"
    if [ ${#users[@]} -eq 0 ]; then
        fail "without $label: no whole-run check uses it, which cannot be right"
        continue
    fi

    # A PATH of links to every program on the PATH but the tool's.
    bin=$work/without-$label
    mkdir -p "$bin"
    IFS=: read -r -a folders <<<"$PATH"
    for folder in "${folders[@]}"; do
        for program in "$folder"/*; do
            name=${program##*/}
            [ -x "$program" ] && [ ! -d "$program" ] && [ ! -e "$bin/$name" ] || continue
            printf '%s\n' "${off_path[@]}" | grep -qxF "$name" || ln -s "$program" "$bin/$name"
        done
    done
    if PATH=$bin command -v "${tools[0]}" >/dev/null 2>&1; then
        fail "without $label: ${tools[0]} is still found"
        continue
    fi

    echo "without $label: ${users[*]}"
    selection="^($(
        IFS='|'
        echo "${users[*]//./\\.}"
    ))\$"
    PATH=$bin "$ctest_program" --test-dir "$build" -R "$selection" -j 4 --output-on-failure \
        >"$work/ctest-$label.log" 2>&1
    for name in "${users[@]}"; do
        verdict=$(sed -n "s/^ *[0-9]*\\/[0-9]* Test *#[0-9]*: ${name//./\\.} \\.* *\\**\\([A-Za-z]*\\).*/\\1/p" \
            "$work/ctest-$label.log")
        if [ "$verdict" = Skipped ]; then
            pass "without $label, $name is skipped"
        else
            fail "without $label, $name is ${verdict:-not run}, not skipped:" \
                "$(grep -F "$name" "$work/ctest-$label.log" | tail -3)"
        fi
    done
done

finish "checks without their tools"
