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
source "$(dirname "${BASH_SOURCE[0]}")/../screen.sh"
program=$(realpath "$1")
screenshots=$2
wine=${KELVORE_WINE:-/usr/lib/wine/wine64}
mkdir -p "$screenshots"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvore-wine-e2e.XXXXXX")
program_pid=
finish() {
    local status=$?
    trap - EXIT
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    if [ "$status" -ne 0 ] && [ -s "$work/program.log" ]; then
        echo "--- the program's output" >&2
        cat "$work/program.log" >&2
    fi
    [ "$status" -eq 0 ] || cp "$work/shot.png" "$screenshots/failed.png" 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT

# Twips at 96 dots per inch: 15 to the pixel.
left=$((2895 / 15)) top=$((2310 / 15)) width=$((8775 / 15)) height=$((6945 / 15))
title='Lernspiel: 12 Kelvore (a.)'
title_pattern='^Lernspiel: 12 Kelvore \(a\.\)$'

"$wine" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
main_window() { xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }
until_true "the main window" 60 has_main_window
main=$(main_window)
started=$SECONDS

# --- seeing ------------------------------------------------------------------------------------

shot() { import -window root "$work/shot.png"; }
# The colour of a pixel of the last screenshot, in client-area pixels, as RRGGBB.
colour_at() { convert "$work/shot.png" -format "%[hex:p{$((left + $1)),$((top + $2))}]" info:; }
# The screenshot is of the whole screen: the client area lies at left, top.
screen_file=$work/shot.png screen_left=$left screen_top=$top

# The window's name as X and the window managers' protocol carry it.
for property in WM_NAME _NET_WM_NAME; do
    name=$(xprop -id "$main" "$property" | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
    [ "$name" = "$title" ] || fail "$property is \"$name\", not \"$title\""
done

# The client area below the menu bar: where the window's dark blue (&H00400000&) lies on the
# screen. Every edge of it shows the back colour between the controls.
blue_area() {
    shot
    convert "$work/shot.png" -alpha off +transparent '#000040' -alpha extract -format %@ info:
}
area_in_place() { area=$(blue_area 2>/dev/null) && [ "$area" = "${width}x${height}+${left}+${top}" ]; }
until_true "the client area at ${width}x${height}+${left}+${top}" 10 area_in_place
cp "$work/shot.png" "$screenshots/main-window.png"
echo "e2e: \"$title\" shown in $((SECONDS - started)) s; client area ${width}x${height} at $left,$top"

# --- playing -----------------------------------------------------------------------------------

click() { xdotool mousemove "$((left + $1))" "$((top + $2))" click 1; }

learn_home_rows
[ "${#item_of_print[@]}" -eq 12 ] || fail "the twelve names do not look different"
list1_before=$(list_print 1)

# "Spiel starten" at 5640, 5520: the drop-downs show their own rows' ordinals, the names move.
click 420 380
dealt() { shot && [ "$(list_print 1)" != "$list1_before" ]; }
until_true "the deal" 10 dealt
until_true "the names in their new rows" 10 read_rows
errors=0
for row in $(seq 12); do
    [ "${item_in_row[row]}" = "$row" ] || errors=$((errors + 1))
done
[ "$errors" -gt 0 ] || fail "the deal left every name in its home row"
echo "e2e: dealt: ${item_in_row[*]:1}; $errors names stand in another row"

# The error label's text at 6000, 4920, 2175 x 375, read from the screenshot by OCR
# (tesseract, one line), without the blanks around it. The bitmap font's one-pixel strokes are
# made black on white, four times as large and thicker first; so all of " Noch 1 Fehler" to
# " Noch 12 Fehler" read right.
count_text() {
    convert "$work/shot.png" -crop "145x25+$((left + 400))+$((top + 328))" +repage \
        -channel R -separate -threshold 50% -scale 400% -morphology Erode Disk:3 \
        -bordercolor white -border 20 "$work/count.png"
    tesseract "$work/count.png" - --psm 7 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}
# "Fertig" at 7200, 5520: " Noch N Fehler" on red (&H000000C0&), no result at 6480, 4320.
check_shows_errors() { # N
    click 524 380
    shows() {
        shot && [ "$(colour_at 402 330)" = C00000 ] && seen=\"$(count_text)\" &&
            [ "$seen" = "\"Noch $1 Fehler\"" ]
    }
    until_true "\"Noch $1 Fehler\"" 10 shows "$1"
    [ "$(colour_at 434 290)" = 000040 ] || fail "a result shows beside $1 errors"
}

# Row ROW's drop-down set to the ordinal of the name standing there: a click opens it, Home
# goes to "1.", Down to the next one, Return chooses. The open list covers the blue gap below.
choose_right() { # ROW
    local row=$1 before i
    before=$(list_print "$row")
    click 296 $((82 + 32 * (row - 1)))
    list_open() { shot && [ "$(colour_at 300 $((98 + 32 * (row - 1))))" != 000040 ]; }
    until_true "row $row's drop-down to open" 10 list_open
    keys=(Home)
    for ((i = 1; i < item_in_row[row]; i++)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
    chosen() { shot && [ "$(colour_at 300 $((98 + 32 * (row - 1))))" = 000040 ] &&
        [ "$(list_print "$row")" != "$before" ]; }
    until_true "row $row's choice" 10 chosen
}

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

# "Fertig" again: " Richtig!" on green (&H0000FF00&), the time on light green (&H0080FF80&),
# "Fertig" hidden, the error count gone.
click 524 380
won() { shot && [ "$(colour_at 434 290)" = 00FF00 ]; }
until_true "the win" 10 won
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
