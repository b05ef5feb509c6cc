#!/usr/bin/env bash
# Every text of the Windows program reads under the system colours of the wine prefix, measured
# on the screen: Windows' default colours, or those of its theme "High Contrast Black" while
# wine answers that High Contrast is off, as for a player who gives wine dark colours of their
# own. Wine's visual style stays on in both: it draws light faces whatever the colours.
#
# Read, each text's contrast with the back colour it stands on, from screenshots
# (tests/contrast.py): the info window; the main window with every drop-down set before a deal,
# after a deal and a check with errors, and after a win (the names, the twelve drop-downs, the
# buttons, the menu bar's entries, the status labels); the rules window. Each must reach 4.5 : 1.
#
#   scheme_contrast.sh PROGRAM.exe SCREENSHOT_FOLDER COLOURS
#
# COLOURS is default or high-contrast-black, as wine-prefix.sh gave the prefix in WINEPREFIX.
# Needs DISPLAY; no window manager runs. Prints every reading, then fails if any text read too
# little. Saves info-window, main-window-before-deal, main-window-checked, main-window-won and
# rules-window, each with -COLOURS.png after it, in SCREENSHOT_FOLDER.
set -euo pipefail
screenshots=$2 colours=$3
source "$(dirname "${BASH_SOURCE[0]}")/play.sh"
contrast=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/contrast.py
# The window colour the program takes from the system: the light grey of wine's default colours
# (those of its visual style), or the theme's black.
case $colours in
default) system_window=F5F5F5 ;;
high-contrast-black) system_window=000000 ;;
*) fail "colours \"$colours\": default or high-contrast-black" ;;
esac

start_program "$1"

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
    cp "$work/shot.png" "$screenshots/$saved-$colours.png"
    echo "scheme_contrast ($colours): $where:"
    /usr/bin/python3 -B "$contrast" "$work/shot.png" "${regions[@]}" | sed 's/^/    /' ||
        status=$?
    [ "$status" -eq 0 ] || low+=("$where")
}

# "Info", the menu bar's second entry: the info window, centred on the screen. Its logo's dark
# blue (#010140), 124 pixels wide from 2, 2 in the picture, gives its place: the picture stands
# at 360, 1200 twips in the window's client area, inside a frame 2 pixels wide. The window's own
# back colour, which no style draws, is the system's: the colours took effect.
click 62 -9
logo_corner() {
    shot
    seen=$(convert "$work/shot.png" -alpha off +transparent '#010140' -alpha extract -format %@ info: 2>/dev/null)
    [[ $seen =~ ^124x[0-9]+\+([0-9]+)\+([0-9]+)$ ]] || return 1
    info_left=$((BASH_REMATCH[1] - 28 - left)) info_top=$((BASH_REMATCH[2] - 84 - top))
}
until_true "the info window's logo" 10 logo_corner
[ "$(colour_at $((info_left + 3)) $((info_top + 3)))" = "$system_window" ] ||
    fail "the info window is #$(colour_at $((info_left + 3)) $((info_top + 3))), not the system's #$system_window: are the colours in the prefix?"
# Its frame at 120, 120; in it the product name at 120, 240 (as wide as its text) and the
# copyright line at 240, 720, 3375 x 255.
measure "the info window" info-window \
    product-name $((info_left + 17)) $((info_top + 25)) 230 22 \
    copyright $((info_left + 25)) $((info_top + 57)) 220 15
xdotool key a
no_logo() { shot && ! logo_corner; }
until_true "the info window to close" 10 no_logo

# Places in twips at 96 dots per inch, 15 to the pixel. Inside a sunken frame or a drop-down's
# edge by 3 pixels; a drop-down's arrow, 17 pixels inside its right edge, left out.
row_top() { echo $((72 + 32 * ($1 - 1))); }
names=() lists=()
for row in $(seq 12); do
    # The name labels, 3495 x 375 at 120, and the drop-downs, 1215 x 315 at 3840.
    names+=("name-in-row-$row" 11 $(($(row_top "$row") + 3)) 227 19)
    lists+=("drop-down-$row" 259 $(($(row_top "$row") + 3)) 58 15)
done
# The buttons, 1335 x 375: "Spielregeln" at 6240, 120, "Spiel starten" at 5640, 5520, "Fertig"
# at 7200, 5520.
buttons=(button-Spielregeln 419 11 83 19 button-Spiel-starten 379 371 83 19)
fertig=(button-Fertig 483 371 83 19)
# The menu bar's entries above the client area.
menu_bar=(menu-Spiel 2 -17 34 15 menu-Info 38 -17 30 15)

# Before a deal every drop-down is empty: each set to its first entry by the keyboard, in the Tab
# order from "Spiel starten", "Fertig" between the third and the fourth; then the focus on to the
# pictures, so that no drop-down shows it.
click 434 290
shot
empty_list=$(list_print 12)
keys=()
for row in $(seq 12); do
    keys+=(Tab Down)
    [ "$row" -ne 3 ] || keys+=(Tab)
done
xdotool key "${keys[@]}" Tab
set_before() { shot && [ "$(list_print 12)" != "$empty_list" ]; }
until_true "every drop-down set before the deal" 10 set_before
measure "the main window with every drop-down set before a deal" main-window-before-deal \
    "${names[@]}" "${lists[@]}" "${buttons[@]}" "${menu_bar[@]}"

deal
click 524 380
checked() { shot && [ "$(colour_at 402 330)" = C00000 ]; }
until_true "the error count on red" 10 checked
# " Noch N Fehler" at 6000, 4920, 2175 x 375.
measure "the main window after a deal and a check with $errors errors" main-window-checked \
    "${names[@]}" "${lists[@]}" "${buttons[@]}" "${fertig[@]}" "${menu_bar[@]}" \
    error-count 402 330 141 21

for row in $(seq 12); do
    [ "${item_in_row[row]}" = "$row" ] || choose_right "$row"
done
win
time_shown() { shot && [ "$(colour_at 410 410)" = 80FF80 ]; }
until_true "the time" 10 time_shown
# " Richtig!" at 6480, 4320, 1095 x 375; the time, sunken, at 6120, 6120, 1935 x 405.
measure "the main window after a win" main-window-won \
    "${names[@]}" "${lists[@]}" "${buttons[@]}" "${menu_bar[@]}" \
    result 434 290 69 21 time 411 411 123 21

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

[ "${#low[@]}" -eq 0 ] || fail "under the $colours colours a text reads at less than 4.5 : 1 in $(printf '%s; ' "${low[@]}")"
echo "scheme_contrast ($colours): every text reads at 4.5 : 1 or more, $((SECONDS - started)) s after the window showed"
