#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, starts the installed /usr/bin/kelvore on an X
# server of its own until its main window shows, and removes the package again. This changes the
# system: run it as root (or with sudo) where kelvore is not installed otherwise. Not part of
# tools/test.sh for that reason.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
installed() { dpkg-query -W -f='${Status}' kelvore 2>/dev/null | grep -q 'install ok installed'; }
if installed; then
    echo "kelvore is installed already; remove it first: apt-get remove kelvore" >&2
    exit 1
fi

"$root/tools/setup.sh"
"$root/tools/setup.sh" "$root/tools/debian-packages-check-deb.txt"
"$root/tools/build.sh"
rm -f "$build"/kelvore_*.deb
cmake --build "$build" --target package
debs=("$build"/kelvore_*.deb)
deb=${debs[0]}

SESSION_NAME=check-deb
source "$root/tests/session.sh"
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if installed; then "${as_root[@]}" apt-get remove -y kelvore; fi
}
# An X server and a session bus of its own, for the program to show its window on.
session_start --bus
session_on_exit cleanup

echo "== apt-get install $deb"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
owner=$(dpkg-query -S /usr/bin/kelvore)
[ "$owner" = "kelvore: /usr/bin/kelvore" ] || {
    echo "FAIL: /usr/bin/kelvore belongs to '$owner'" >&2
    exit 1
}

echo "== /usr/bin/kelvore on $DISPLAY"
env -u QT_QPA_PLATFORM /usr/bin/kelvore >"$SESSION_DIR/kelvore.log" 2>&1 &
app_pid=$!
title='Lernspiel: 12 Kelvore (a.)'
shown() {
    window=$(xdotool search --onlyvisible --name "^${title//[().]/\\&}\$" | head -n 1)
    [ -n "$window" ]
}
session_wait -t 20 "the window '$title'" shown || exit 1
window_pid=$(xdotool getwindowpid "$window")
[ "$window_pid" = "$app_pid" ] || {
    echo "FAIL: the window belongs to process $window_pid, not to /usr/bin/kelvore ($app_pid)" >&2
    exit 1
}
echo "window $window '$(xdotool getwindowname "$window")' of process $app_pid:"
xdotool getwindowgeometry "$window"
kill -0 "$app_pid" || {
    echo "FAIL: kelvore ended" >&2
    exit 1
}

echo "== apt-get remove kelvore"
kill "$app_pid"
wait "$app_pid" || true
app_pid=
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y kelvore
[ ! -e /usr/bin/kelvore ] || {
    echo "FAIL: /usr/bin/kelvore is still there" >&2
    exit 1
}
echo "OK: the package installed, its program showed its window, and it is removed again"
