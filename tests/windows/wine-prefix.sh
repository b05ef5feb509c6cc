#!/usr/bin/env bash
# Makes the wine prefix given (or completes it) the way the tests need it: 96 dots per inch, and
# the fonts a Windows user has. Wine brings its own "MS Sans Serif", a bitmap font in the sizes
# of Windows' own (Debian's fonts-wine), but Debian's wine does not find it where the package puts
# it, so it goes where Windows keeps its fonts. For Arial wine takes the metric-compatible
# Liberation Sans. So texts measure as on Windows.
# No window manager runs on the tests' X server, so wine draws the windows' frames itself, as
# Windows does, instead of waiting, at every window it hides, up to a second for a window manager
# that never answers.
#
#   wine-prefix.sh PREFIX [--high-contrast-black]
#
# --high-contrast-black gives the user the system colours of Windows' theme "High Contrast Black"
# (high-contrast-black.reg), which Qt's palette takes; wine's visual style stays on, and still
# draws its light faces. Wine answers that High Contrast is off.
#
# Uses WINEDEBUG, WINEDLLOVERRIDES and DISPLAY as the caller sets them.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine=${KELVORE_WINE:-/usr/lib/wine/wine64}
export WINEPREFIX=$(realpath -m "$1") WINEARCH=win64
case ${2:-} in
'' | --high-contrast-black) ;;
*)
    echo "usage: $0 PREFIX [--high-contrast-black]" >&2
    exit 2
    ;;
esac

[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
"$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
if [ "${2:-}" = --high-contrast-black ]; then
    reg=$here/high-contrast-black.reg
    "$wine" regedit /S "Z:${reg//\//\\}"
fi
