#!/usr/bin/env bash
# Runs a cross-built Windows program under wine: the Windows build's CTest emulator
# (CMAKE_CROSSCOMPILING_EMULATOR), in the wine prefix, on the display and with the DLL path
# (WINEPATH) that tools/test-windows.sh sets up.
#
#   wine-run.sh PROGRAM.exe [arguments]
#
# Wine hands a program no environment variable whose name starts with QT_, so those set here
# reach it through cmd's own `set`. QT_FORCE_STDERR_LOGGING sends Qt's messages and Qt Test's
# plain output to the program's stdout and stderr rather than to the Windows debugger.
set -euo pipefail
wine=${KELVORE_WINE:-/usr/lib/wine/wine64}
program=$1
shift

line=""
while IFS= read -r variable; do
    line+="set $variable&& "
done < <(env | grep '^QT_' || true)
line+="set QT_FORCE_STDERR_LOGGING=1&& Z:${program//\//\\}"
for argument in "$@"; do
    line+=" $argument"
done
exec "$wine" cmd /c "$line"
