#!/usr/bin/env bash
# The screen-reader test. Starts an X server, a session bus, the accessibility bus, the metacity
# window manager and the Orca screen reader with its speech, all of their own, runs orca_test.py
# there, and stops them all again, whatever happens.
#
#   tests/orca/run.sh PROGRAM [unittest arguments]
#
# orca_test.py starts PROGRAM, plays it with real key presses and mouse clicks (xdotool), reads
# where things stand through the accessibility bus (pyatspi), and checks what Orca says by the
# lines "SPEECH OUTPUT: '...'" of Orca's log.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [unittest arguments]" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$(realpath "$1")
shift

SESSION_NAME=orca
source "$here/../session.sh"
python=/usr/bin/python3
session_need xdotool "$python"
if ! "$python" -c 'import pyatspi, Xlib' 2>/dev/null; then
    session_fail "$python lacks pyatspi or Xlib; tools/setup.sh installs them"
fi
[ -x "$program" ] || session_fail "no program at $program"

session_start --atspi --wm metacity --orca

# -B: no __pycache__ in the source tree. The test names roles in Orca's language (session.sh
# starts Orca in C.UTF-8).
KELVORE_PROGRAM=$program KELVORE_ORCA_LOG=$SESSION_ORCA_LOG KELVORE_E2E_LOGS=$SESSION_DIR \
    LC_ALL=C.UTF-8 "$python" -u -B "$here/orca_test.py" "$@"
