#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The game opens a window. Without a display the program stops with the first line below; say it
# here already, before the install and the build. A platform chosen on purpose (QT_QPA_PLATFORM)
# is left to the program, as is a Wayland session without an X server: the install brings Qt's
# Wayland plugin.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    echo "The game needs a graphical desktop session; run tools/run.sh in a terminal there." >&2
    echo "To install what is missing and build only: tools/setup.sh && tools/build.sh" >&2
    exit 1
fi
"$root/tools/setup.sh"
"$root/tools/build.sh"
exec "${BUILD_DIR:-$root/build}/kelvore"
