#!/usr/bin/env bash
# Formats the project's C++ sources with clang-format and the project's .clang-format, in place.
# With --check it changes nothing and fails, showing where, if any file would change; CTest runs
# it that way as the test `clang_format`. The style gives the same result under clang-format 14
# (Debian 12) and 19 (Debian 13). A clang-format that cannot read .clang-format (one older than
# an option in it) is not used: then --check exits with status 77, which CTest reports as
# skipped, and the reason.
# Usage: tools/format.sh [--check] [CLANG_FORMAT]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=(-i)
if [ "${1:-}" = --check ]; then
    mode=(--dry-run --Werror)
    shift
fi
clang_format=${1:-$(command -v clang-format || true)}
if [ -z "$clang_format" ]; then
    echo "clang-format not found: apt-get install clang-format" >&2
    exit 1
fi
if ! error=$(cd "$root" && "$clang_format" --style=file --dump-config 2>&1 >/dev/null); then
    echo "$("$clang_format" --version) cannot read .clang-format: $error" >&2
    [ "${mode[0]}" = -i ] && exit 1
    echo "The format check is skipped." >&2
    exit 77
fi

# Every .cpp and .h in the tree, but none in .git or in a build folder (one with a CMakeCache.txt),
# where moc's and CMake's generated files stand.
mapfile -d '' files < <(find "$root" \( -name .git -o -exec test -e '{}/CMakeCache.txt' \; \) \
    -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
"$clang_format" "${mode[@]}" --style=file "${files[@]}"
