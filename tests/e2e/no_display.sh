#!/usr/bin/env bash
# Without any display the program says so plainly and ends with status 1, before Qt starts (Qt
# would abort with a hint to reinstall). tools/run.sh stops with the same words, before it
# installs or builds anything.
#
#   tests/e2e/no_display.sh PROGRAM
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$1
nowhere=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=tty)

fail() {
    echo "no_display: $*" >&2
    exit 1
}

# $1: what ran; $2: its status; $3: its output. Sets first_line.
expect_plain_stop() {
    [ "$2" = 1 ] || fail "$1 ended with status $2, not 1; it said: $3"
    first_line=$(head -n 1 <<<"$3")
    [ "$first_line" = "No display found: neither DISPLAY nor WAYLAND_DISPLAY is set." ] ||
        fail "$1 said: $3"
    ! grep -q 'qt\.qpa\|Reinstalling' <<<"$3" || fail "$1 let Qt fail: $3"
}

output=$("${nowhere[@]}" "$program" 2>&1)
expect_plain_stop "the program" $? "$output"

# BUILD_DIR points nowhere: run.sh must stop before it builds.
output=$("${nowhere[@]}" BUILD_DIR=/nonexistent "$root/tools/run.sh" 2>&1)
expect_plain_stop "tools/run.sh" $? "$output"
echo "both stop with: $first_line"
