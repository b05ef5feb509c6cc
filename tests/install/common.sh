# Sourced by the installation tests: a throwaway folder that goes on exit, and failures that are
# reported and counted, so that one run shows them all.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# Compares a list of files below the prefix, one a line, with installed-files.txt.
expect_installed_files() { # WHAT LIST_FILE
    LC_ALL=C sort "$2" >"$tmp/actual"
    LC_ALL=C sort "$here/installed-files.txt" >"$tmp/expected"
    diff -u "$tmp/expected" "$tmp/actual" || fail "$1 files differ from installed-files.txt"
}
