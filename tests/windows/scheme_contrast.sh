#!/usr/bin/env bash
# Every text of the Windows program reads under the system colours of Windows' "High Contrast
# Black" theme, under wine, measured on the screen: the main window after a check with errors and
# after a win, and the rules window. Each text's contrast with the back colour it stands on is
# read from a screenshot (tests/contrast.py) and must reach 4.5 : 1. Wine answers that High
# Contrast is off, so the windows keep their own back colours; the theme's white text must not
# land on their yellows and greens.
#
#   scheme_contrast.sh PROGRAM.exe SCREENSHOT_FOLDER
#
# Needs DISPLAY and a wine prefix made by `tests/windows/wine-prefix.sh PREFIX
# --high-contrast-black` in WINEPREFIX; no window manager runs. Prints every reading, then fails
# if any text read too little. Saves main-window-checked.png, main-window-won.png and
# rules-window.png in SCREENSHOT_FOLDER, each with -high-contrast-black before the .png.
set -euo pipefail
screenshots=$2
source "$(dirname "${BASH_SOURCE[0]}")/play.sh"
contrast=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/contrast.py

start_program "$1"
# The theme took effect: the menu bar, drawn in the system's colours, is black.
[ "$(colour_at 300 -9)" = 000000 ] ||
    fail "the menu bar is #$(colour_at 300 -9), not the theme's black: are the colours in the prefix?"

# Reads the regions of the last screenshot given as NAME X Y WIDTH HEIGHT in client-area pixels;
# says each reading, and remembers a text that reads too little.
low=()
measure() { # WHERE SAVED_AS NAME X Y WIDTH HEIGHT ...
    local where=$1 saved=$2 regions=() status=0
    shift 2
    while [ $# -gt 0 ]; do
        regions+=("$1" $((left + $2)) $((top + $3)) "$4" "$5")
        shift 5
    done
    cp "$work/shot.png" "$screenshots/$saved-high-contrast-black.png"
    echo "scheme_contrast: $where:"
    /usr/bin/python3 -B "$contrast" "$work/shot.png" "${regions[@]}" | sed 's/^/    /' ||
        status=$?
    [ "$status" -eq 0 ] || low+=("$where")
}

# Places in twips at 96 dots per inch, 15 to the pixel. Inside a sunken frame or a drop-down's
# edge by 3 pixels; a drop-down's arrow, 17 pixels inside its right edge, left out.
row_top() { echo $((72 + 32 * ($1 - 1))); }
main_texts=()
for row in $(seq 12); do
    # The name labels, 3495 x 375 at 120, and the drop-downs, 1215 x 315 at 3840.
    main_texts+=("name-in-row-$row" 11 $(($(row_top "$row") + 3)) 227 19)
    main_texts+=("drop-down-$row" 259 $(($(row_top "$row") + 3)) 58 15)
done
# The buttons, 1335 x 375: "Spielregeln" at 6240, 120, "Spiel starten" at 5640, 5520.
main_texts+=(button-Spielregeln 419 11 83 19 button-Spiel-starten 379 371 83 19)
# The menu bar's entries, "Spiel" and "Info", above the client area.
main_texts+=(menu-bar 2 -17 90 15)

deal
click 524 380
checked() { shot && [ "$(colour_at 402 330)" = C00000 ]; }
until_true "the error count on red" 10 checked
# "Fertig" at 7200, 5520; " Noch N Fehler" at 6000, 4920, 2175 x 375.
measure "the main window after a check with $errors errors" main-window-checked \
    "${main_texts[@]}" button-Fertig 483 371 83 19 error-count 402 330 141 21

for row in $(seq 12); do
    [ "${item_in_row[row]}" = "$row" ] || choose_right "$row"
done
win
time_shown() { shot && [ "$(colour_at 410 410)" = 80FF80 ]; }
until_true "the time" 10 time_shown
# " Richtig!" at 6480, 4320, 1095 x 375; the time, sunken, at 6120, 6120, 1935 x 405.
measure "the main window after a win" main-window-won \
    "${main_texts[@]}" result 434 290 69 21 time 411 411 123 21

# "Spielregeln": the rules window, its client area at 4185, 2760 on the screen, in front of the
# main window; its heading in light yellow (&H0080FFFF&) at 2040, 360, 1575 x 375.
click 419 11
rules_left=$((4185 / 15 - left)) rules_top=$((2760 / 15 - top))
rules_shown() { shot && [ "$(colour_at $((rules_left + 138)) $((rules_top + 26)))" = FFFF80 ]; }
until_true "the rules window" 10 rules_shown
# The lines, in the list at 120, 840, 6015 x 4140, left of its scroll bar.
measure "the rules window" rules-window \
    heading $((rules_left + 138)) $((rules_top + 26)) 101 21 \
    lines $((rules_left + 11)) $((rules_top + 59)) 375 270

[ "${#low[@]}" -eq 0 ] || fail "a text reads at less than 4.5 : 1 in $(printf '%s; ' "${low[@]}")"
echo "scheme_contrast: every text reads at 4.5 : 1 or more, $((SECONDS - started)) s after the window showed"
