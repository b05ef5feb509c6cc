#!/usr/bin/env bash
# The end-to-end tests. Starts an X server (Xvfb), a session D-Bus and the AT-SPI accessibility
# bus of their own, runs e2e.py there, and stops them all again, whatever happens.
#
#   tests/e2e/run.sh PROGRAM SCREENSHOT_FOLDER [unittest arguments, e.g. -k Info]
#
# e2e.py starts PROGRAM for each test, drives it with real mouse and key events (xdotool) and
# reads what it shows through the accessibility bus (pyatspi); it saves a screenshot of each
# window in SCREENSHOT_FOLDER.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 PROGRAM SCREENSHOT_FOLDER [unittest arguments]" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$(realpath "$1")
screenshots=$2
shift 2

atspi_launcher=/usr/libexec/at-spi-bus-launcher
atspi_registry=/usr/libexec/at-spi2-registryd
python=/usr/bin/python3
for tool in Xvfb xdotool import dbus-daemon dbus-send "$atspi_launcher" "$atspi_registry" "$python"; do
    if ! command -v "$tool" >/dev/null; then
        echo "e2e: $tool is missing; tools/setup.sh installs it" >&2
        exit 1
    fi
done
if ! "$python" -c 'import pyatspi, Xlib' 2>/dev/null; then
    echo "e2e: $python lacks pyatspi or Xlib; tools/setup.sh installs them" >&2
    exit 1
fi
[ -x "$program" ] || { echo "e2e: no program at $program" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvore-e2e.XXXXXX")
pids=()

stop_all() {
    local status=$?
    trap - EXIT INT TERM
    # Last started, first stopped: the registry, the accessibility bus, the session bus, X.
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ]; then
        for log in "$work"/*.log; do
            if [ -s "$log" ]; then
                echo "--- $(basename "$log") ---" >&2
                cat "$log" >&2
            fi
        done
    fi
    rm -rf "$work"
    exit "$status"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs the command until it succeeds, for at most the given number of seconds.
wait_for() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            echo "e2e: $what did not come up within $seconds s" >&2
            return 1
        fi
        sleep 0.05
    done
}

has_owner() { # BUS NAME: the name is taken on the bus (asking does not start its service)
    dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q 'boolean true'
}

# Everything lives in the work folder: nothing of the user's session is used or touched.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME=$work/home
mkdir "$HOME"
export GSETTINGS_BACKEND=memory
unset SESSION_MANAGER AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY

# X: Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
# Their output goes to logs, shown if the tests fail: only this script and e2e.py write to the
# caller's output, so nothing left behind holds it open.
wait_for "Xvfb" 20 test -s "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# The session bus.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/session-bus" \
    --print-address=3 3>"$work/session-address" >"$work/dbus.log" 2>&1 &
pids+=($!)
wait_for "the session bus" 10 test -s "$work/session-address"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/session-address")
export DBUS_SESSION_BUS_ADDRESS

# The accessibility bus, announced on the session bus as org.a11y.Bus, and the AT-SPI registry
# on it, which lists the applications for assistive tools.
"$atspi_launcher" --launch-immediately >"$work/atspi-bus.log" 2>&1 &
pids+=($!)
wait_for "the accessibility bus launcher" 10 has_owner "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus
a11y_bus() {
    a11y_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d '[:space:]')
    [ -n "$a11y_address" ]
}
wait_for "the accessibility bus" 10 a11y_bus
"$atspi_registry" >"$work/atspi-registry.log" 2>&1 &
pids+=($!)
wait_for "the AT-SPI registry" 10 has_owner "$a11y_address" org.a11y.atspi.Registry

mkdir -p "$screenshots"
# -B: no __pycache__ in the source tree.
KELVORE_PROGRAM=$program KELVORE_SCREENSHOTS=$(realpath "$screenshots") KELVORE_E2E_LOGS=$work \
    "$python" -u -B "$here/e2e.py" "$@"
