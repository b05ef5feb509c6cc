#!/usr/bin/env bash
# Runs a cross-built Windows program under wine: the Windows build's CTest emulator
# (CMAKE_CROSSCOMPILING_EMULATOR), in the wine prefix, on the display and with the DLL path
# (WINEPATH) that tools/test-windows.sh sets up.
#
#   wine-run.sh PROGRAM.exe [arguments]
#
# The program is started here as wine's first process: no cmd in between whose own CreateProcess
# could fail and be reported only as "Can't recognize ...", and the arguments reach the program
# one by one, as given.
#
# Wine keeps variables whose name starts with QT_ out of a Windows program's environment, so that
# the host's Qt settings do not reach it, and hands one named WINEQT_... on as QT_..., as it does
# WINEPATH for PATH. QT_FORCE_STDERR_LOGGING sends Qt's messages and Qt Test's plain output to
# the program's stdout and stderr rather than to the Windows debugger.
#
# What wine starts on the program's behalf (the desktop process, services) inherits its output and
# may outlive it by a second or for good. So the program writes into a file, which is passed on as
# it grows, and this script ends with the program, not with the last holder of that output.
set -euo pipefail
wine=${KELVORE_WINE:-/usr/lib/wine/wine64}
program=$1
shift

while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep -o '^QT_[A-Za-z0-9_]*=' || true)
export WINEQT_FORCE_STDERR_LOGGING=1

output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$output"' EXIT
"$wine" "$program" "$@" >"$output" 2>&1 </dev/null &
pid=$!
tail -n +1 -f -s 0.05 --pid="$pid" "$output"
status=0
wait "$pid" || status=$?
exit "$status"
