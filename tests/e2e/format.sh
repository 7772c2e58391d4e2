#!/usr/bin/env bash
# Every C++ file is formatted by the project's own .clang-format.
set -u
cd "$(dirname "$0")/../.."
if ! command -v clang-format >/dev/null; then
    echo "skipped: clang-format is not installed"
    exit 77
fi
failed=0
while IFS= read -r file; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "not formatted: $file"
        failed=$((failed + 1))
    fi
done < <(git ls-files '*.cpp' '*.h')
[ "$failed" -eq 0 ]
