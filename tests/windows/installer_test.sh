#!/usr/bin/env bash
# The installer under wine, silently, once for the user alone and once for all users: it puts
# exactly the portable zip's files and its uninstaller into the program folder, one Start-menu
# entry that starts the program, and the program's entry in the list of installed programs;
# the uninstaller then removes all of that again and leaves nothing behind.
#
#   installer_test.sh INSTALLER.exe PREFIX
#
# PREFIX is made afresh (tests/windows/wine-prefix.sh). Needs DISPLAY and the wine settings that
# tools/test-windows.sh exports; the zip beside the installer gives the expected files.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../screen.sh"
installer=$(realpath "$1")
export WINEPREFIX=$(realpath -m "$2")
wine=${KELVORE_WINE:-/usr/lib/wine/wine64}
wineserver=${KELVORE_WINESERVER:-/usr/lib/wine/wineserver64}
zip=${installer%.exe}.zip
title='Lernspiel: 12 Kelvore (a.)'
title_pattern='^Lernspiel: 12 Kelvore \(a\.\)$'
shortcut_name='Lernspiel - 12 Kelvore (a.).lnk'
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvore'

rm -rf "$WINEPREFIX"
# The prefix is this test's alone: whatever still runs in it ends with the test.
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$here/wine-prefix.sh" "$WINEPREFIX" >/dev/null
drive=$WINEPREFIX/drive_c
# What an installation may touch, listed: everything on drive C: but Windows' own folder and the
# temporary folders, where the installer unpacks its helpers while it runs. The user's folder for
# programs (AppData\Local\Programs) is Windows' own too, made when first asked for; a fresh wine
# prefix does not have it yet.
listing() {
    (cd "$drive" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print |
        grep -v '/AppData/Local/Programs$' | sort)
}
before=$(listing)
expected=$( (unzip -Z1 "$zip" | sed -e 's|^[^/]*/||' -e 's|/$||' | grep -v '^$'; echo Uninstall.exe) | sort)

# Where wine keeps a Windows path.
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

window_shown() { xdotool search --onlyvisible --name "$title_pattern" >/dev/null 2>&1; }
no_window() { ! window_shown; }

close_main_window() { # as a window manager closes it: WM_DELETE_WINDOW
    /usr/bin/python3 - "$(xdotool search --onlyvisible --name "$title_pattern" | head -n 1)" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
window.send_event(protocol.event.ClientMessage(
    window=window, client_type=d.intern_atom("WM_PROTOCOLS"),
    data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
d.flush()
PY
}

check_mode() { # MODE (CurrentUser or AllUsers) ROOT_KEY START_MENU_FOLDER
    local mode=$1 root_key=$2 start_menu=$3
    echo "installer_test: /S /$mode"
    "$wine" "$installer" /S "/$mode" || fail "the installer ended with status $?"

    local location instdir
    location=$("$wine" reg query "$root_key\\$key" /v InstallLocation 2>/dev/null |
        sed -n 's/.*REG_SZ *//p' | tr -d '\r')
    [ -n "$location" ] || fail "no entry in $root_key's list of installed programs"
    instdir=$(unix_path "$location")
    [ -f "$instdir/kelvore.exe" ] || fail "no kelvore.exe in $location"
    local installed
    installed=$(cd "$instdir" && find . -mindepth 1 | sed 's|^\./||' | sort)
    [ "$installed" = "$expected" ] ||
        fail "installed files differ from the zip's: $(diff <(echo "$expected") <(echo "$installed") | grep '^[<>]' | head)"
    "$wine" reg query "$root_key\\$key" /v DisplayName 2>/dev/null | grep -q -F "$title" ||
        fail "the entry's DisplayName is not \"$title\""

    local shortcut
    shortcut="$(unix_path "$start_menu")/$shortcut_name"
    [ -f "$shortcut" ] || fail "no Start-menu entry $start_menu\\$shortcut_name"
    echo "installer_test: installed into $location, Start-menu entry in $start_menu"

    # The program, started through its Start-menu entry.
    "$wine" start /unix "$shortcut"
    until_true "the installed program's window" 60 window_shown
    close_main_window
    until_true "the installed program to close" 20 no_window
    echo "installer_test: the program started from its Start-menu entry and closed"

    # The uninstaller copies itself to the temporary folder, starts that copy and returns at
    # once; the copy removes the folder.
    "$wine" "$instdir/Uninstall.exe" /S "/$mode" || fail "the uninstaller ended with status $?"
    gone() { [ ! -e "$instdir" ] && [ ! -e "$shortcut" ]; }
    until_true "the uninstaller to remove the program folder and the Start-menu entry" 60 gone
    ! "$wine" reg query "$root_key\\$key" >/dev/null 2>&1 ||
        fail "the entry in $root_key's list of installed programs is still there"
    # Wait for the uninstaller's copy to end, then compare.
    "$wineserver" -w
    local after
    after=$(listing)
    [ "$after" = "$before" ] ||
        fail "left behind after uninstalling: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | head)"
    echo "installer_test: uninstalled; nothing left behind"
}

# The Start menu's folders of the user and of all users, as wine names them.
folder() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
start_menu='Microsoft\Windows\Start Menu\Programs'
check_mode CurrentUser HKCU "$(folder APPDATA)\\$start_menu"
check_mode AllUsers HKLM "$(folder ProgramData)\\$start_menu"
