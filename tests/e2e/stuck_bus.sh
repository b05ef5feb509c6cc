#!/usr/bin/env bash
# The program beside a stuck accessibility bus: starts an X server (Xvfb), a session bus and the
# AT-SPI accessibility bus with its registry, runs stuck_bus.py there, which stops and restarts
# them under the program, and stops everything again at the end, stopped processes included.
#
#   tests/e2e/stuck_bus.sh PROGRAM [unittest arguments]
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [unittest arguments]" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$(realpath "$1")
shift

SESSION_NAME=stuck_bus
source "$here/../session.sh"
python=/usr/bin/python3
session_need xdotool dbus-send pgrep "$python"
if ! "$python" -c 'import pyatspi, Xlib' 2>/dev/null; then
    session_fail "$python lacks pyatspi or Xlib; tools/setup.sh installs them"
fi
[ -x "$program" ] || session_fail "no program at $program"

session_start --atspi

# A stopped process takes no signal but SIGKILL: whatever the test left stopped goes on again,
# and what it started anew is stopped, before the session's own processes are.
continue_all() {
    local pid
    for pid in "${session_pids[@]}"; do
        kill -CONT "$pid" 2>/dev/null || true
    done
    if [ -f "$SESSION_DIR/spawned.pids" ]; then
        while read -r pid; do
            kill -CONT "$pid" 2>/dev/null || true
            session_stop_process "$pid"
        done <"$SESSION_DIR/spawned.pids"
    fi
}
session_on_exit continue_all

KELVORE_PROGRAM=$program KELVORE_E2E_LOGS=$SESSION_DIR SESSION_BUS_PID=$SESSION_BUS_PID \
    SESSION_ATSPI_LAUNCHER_PID=$SESSION_ATSPI_LAUNCHER_PID \
    SESSION_ATSPI_REGISTRY_PID=$SESSION_ATSPI_REGISTRY_PID \
    "$python" -u -B "$here/stuck_bus.py" "$@"
