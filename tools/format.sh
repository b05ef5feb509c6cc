#!/usr/bin/env bash
# Formats the project's C++ sources with clang-format 14 and the project's .clang-format, in place.
# With --check it changes nothing and fails, showing where, if any file would change; CTest runs
# it that way as the test `clang_format`.
# Usage: tools/format.sh [--check] [CLANG_FORMAT]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=(-i)
if [ "${1:-}" = --check ]; then
    mode=(--dry-run --Werror)
    shift
fi
clang_format=${1:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$clang_format" ]; then
    echo "clang-format not found: apt-get install clang-format" >&2
    exit 1
fi
# Other versions lay some constructs out differently; the style is the one version 14 gives.
if ! "$clang_format" --version | grep -Eq 'version 14\.'; then
    echo "$clang_format is not clang-format 14: $("$clang_format" --version)" >&2
    exit 1
fi

# Every .cpp and .h in the tree, but none in .git or in a build folder (one with a CMakeCache.txt),
# where moc's and CMake's generated files stand.
mapfile -d '' files < <(find "$root" \( -name .git -o -exec test -e '{}/CMakeCache.txt' \; \) \
    -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
"$clang_format" "${mode[@]}" --style=file "${files[@]}"
