#!/usr/bin/env bash
# The Windows program under wine, used from outside as a player uses it: real mouse and key
# events through the X server (xdotool), and what it shows read from screenshots and X window
# properties (wine's windows are not on the accessibility bus).
#
#   e2e.sh PROGRAM.exe SCREENSHOT_FOLDER
#
# Starts PROGRAM, and checks: its window's title; its client area (the dark blue below the menu
# bar) 8775 x 6945 twips at 2895, 2310 twips from the screen's corner, in pixels at 96 dots per
# inch; "Spiel starten" deals the names into new rows; "Fertig" shows the error count (read by
# OCR) with the drop-downs as dealt and after each row chosen right, and with every row right
# " Richtig!" on green and the time, and hides "Fertig"; "Info" shows the info window with its
# logo; "Spiel" > "Beenden" ends the program with status 0. Saves main-window.png (at start),
# main-window-won.png and info-window.png in SCREENSHOT_FOLDER. Needs DISPLAY and a wine prefix made by
# tests/windows/wine-prefix.sh in WINEPREFIX; no window manager runs.
set -euo pipefail
screenshots=$2
source "$(dirname "${BASH_SOURCE[0]}")/play.sh"

# --- seeing ------------------------------------------------------------------------------------

start_program "$1"
# The window's name as X and the window managers' protocol carry it.
for property in WM_NAME _NET_WM_NAME; do
    name=$(xprop -id "$main" "$property" | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
    [ "$name" = "$title" ] || fail "$property is \"$name\", not \"$title\""
done
cp "$work/shot.png" "$screenshots/main-window.png"
echo "e2e: \"$title\" shown in $((SECONDS - started)) s; client area ${width}x${height} at $left,$top"

# --- playing -----------------------------------------------------------------------------------

deal
echo "e2e: dealt: ${item_in_row[*]:1}; $errors names stand in another row"

# With the ordinals as dealt, each name out of its home row is an error. Each row then chosen
# right leaves one error fewer, down to " Noch 1 Fehler".
left_wrong=$errors
for row in $(seq 12); do
    [ "${item_in_row[row]}" != "$row" ] || continue
    check_shows_errors "$left_wrong"
    choose_right "$row"
    left_wrong=$((left_wrong - 1))
done
echo "e2e: \"Fertig\" showed \" Noch $errors Fehler\", and one error fewer after each row chosen right"

# "Fertig" again: " Richtig!" on green, the time on light green (&H0080FF80&), "Fertig" hidden,
# the error count gone.
win
[ "$(colour_at 410 410)" = 80FF80 ] || fail "no time shown after the win"
[ "$(colour_at 482 370)" = 000040 ] || fail "\"Fertig\" still shown after the win"
[ "$(colour_at 402 330)" = 000040 ] || fail "the error count still shows after the win"
cp "$work/shot.png" "$screenshots/main-window-won.png"
echo "e2e: won after $errors choices: \" Richtig!\" on green, the time shown, \"Fertig\" hidden"

# "Info", the menu bar's second entry: the info window with the logo, a GIF picture read by Qt's
# GIF plugin, drawn at its own size: all 1709 of its pixels in its dark blue #010140. A
# character key closes the window.
click 62 -9
info_window() { xdotool search --onlyvisible --name '^Info$' 2>/dev/null | head -n 1; }
has_info_window() { [ -n "$(info_window)" ]; }
until_true "the info window" 10 has_info_window
logo_pixels() {
    shot
    convert "$work/shot.png" -alpha off +transparent '#010140' -alpha extract \
        -format '%[fx:round(mean*w*h)]' info:
}
logo_drawn() { [ "$(logo_pixels)" = 1709 ]; }
until_true "the logo's 1709 dark blue pixels in the info window" 10 logo_drawn
cp "$work/shot.png" "$screenshots/info-window.png"
xdotool key a
no_info_window() { [ -z "$(info_window)" ]; }
until_true "the info window to close" 10 no_info_window
echo "e2e: the info window showed the logo and closed at a key"

# "Spiel" > "Beenden". "Spiel" is the menu bar's first entry, above the client area's corner;
# its menu is a window of its own, named after the program, with "Beenden" in its lower half.
click 20 -9
menu() { xdotool search --onlyvisible --name '^kelvore$' 2>/dev/null | head -n 1; }
has_menu() { [ -n "$(menu)" ]; }
until_true "the menu \"Spiel\"" 10 has_menu
eval "$(xdotool getwindowgeometry --shell "$(menu)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4)) click 1
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
until_true "the program to end" 20 ended
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "e2e: \"Beenden\" ended the program with status 0, $((SECONDS - started)) s after its window showed"
