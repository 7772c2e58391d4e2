#!/usr/bin/env bash
# Every C++ file is formatted by the project's own .clang-format.
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
cd "$(dirname "$0")/../.." || exit 1
need clang-format git
while IFS= read -r file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || fail "not formatted: $file"
done < <(git ls-files '*.cpp' '*.h')
finish "the format"
