#!/usr/bin/env bash
# The end-to-end tests. Starts an X server (Xvfb), a session D-Bus and the AT-SPI accessibility
# bus of their own, and with --wm a window manager or with --compositor a Wayland compositor nested
# in the X server, runs e2e.py there, and stops them all again, whatever happens.
#
#   tests/e2e/run.sh [--wm metacity|xfwm4|openbox | --compositor mutter|weston [--wayland]]
#                    [--scheme kde-dark|gtk-dark|gtk-light] PROGRAM SCREENSHOT_FOLDER
#                    [unittest arguments]
#
# Under mutter the program chooses its platform itself, as in a GNOME Wayland session, unless
# --wayland puts it on Wayland itself (QT_QPA_PLATFORM=wayland), as it always is under weston.
#
# e2e.py starts PROGRAM for each test, drives it with real mouse and key events (xdotool) and
# reads what it shows through the accessibility bus (pyatspi); it saves a screenshot of each
# window in SCREENSHOT_FOLDER. Under a window manager it also checks what only one shows.
set -euo pipefail

desktop=()
platform=xcb
compositor=
case ${1:-} in
--wm)
    desktop=(--wm "$2")
    shift 2
    ;;
--compositor)
    desktop=(--compositor "$2")
    compositor=$2
    platform=$([ "$2" = weston ] && echo wayland || echo chosen)
    shift 2
    if [ "${1:-}" = --wayland ]; then
        platform=wayland
        shift
    fi
    ;;
esac
scheme=
if [ "${1:-}" = --scheme ]; then
    scheme=$2
    shift 2
fi
if [ $# -lt 2 ]; then
    echo "usage: $0 [--wm NAME | --compositor NAME [--wayland]] [--scheme kde-dark|gtk-dark|gtk-light] PROGRAM SCREENSHOT_FOLDER [unittest arguments]" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$(realpath "$1")
screenshots=$2
shift 2

SESSION_NAME=e2e
source "$here/../session.sh"
python=/usr/bin/python3
session_need xdotool import "$python"
if ! "$python" -c 'import pyatspi, Xlib' 2>/dev/null; then
    session_fail "$python lacks pyatspi or Xlib; tools/setup.sh installs them"
fi
[ -x "$program" ] || session_fail "no program at $program"

session_start --atspi "${desktop[@]}"

# The player's colour scheme, as the desktop hands it to Qt: Plasma's in kdeglobals, which Qt
# reads itself (here Breeze Dark's colours); GNOME's through Qt's GTK theme plugin.
case $scheme in
'') ;;
kde-dark)
    mkdir -p "$HOME/.config"
    for group in Window View Button Selection Tooltip; do
        case $group in
        View) back=35,38,41 ;;
        Selection) back=61,174,233 ;;
        *) back=49,54,59 ;;
        esac
        printf '[Colors:%s]\nBackgroundNormal=%s\nForegroundNormal=252,252,252\n\n' "$group" "$back"
    done >"$HOME/.config/kdeglobals"
    export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true KELVORE_SCHEME=dark
    ;;
gtk-dark) export XDG_CURRENT_DESKTOP=GNOME GTK_THEME=Adwaita:dark KELVORE_SCHEME=dark ;;
gtk-light) export XDG_CURRENT_DESKTOP=GNOME GTK_THEME=Adwaita KELVORE_SCHEME=light ;;
*) session_fail "no colour scheme $scheme" ;;
esac

mkdir -p "$screenshots"
# -B: no __pycache__ in the source tree.
KELVORE_PROGRAM=$program KELVORE_SCREENSHOTS=$(realpath "$screenshots") \
    KELVORE_E2E_LOGS=$SESSION_DIR KELVORE_WM=${SESSION_WM:-} KELVORE_PLATFORM=$platform \
    KELVORE_COMPOSITOR=$compositor KELVORE_INPUT_DISPLAY=${SESSION_INPUT_DISPLAY:-$DISPLAY} \
    "$python" -u -B "$here/e2e.py" "$@"
