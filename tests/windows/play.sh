# shellcheck shell=bash
# The Windows program under wine, started and played from outside as a player does: real mouse
# and key events through the X server (xdotool), and what it shows read from screenshots and X
# window properties (wine's windows are not on the accessibility bus). Sourced by e2e.sh and
# scheme_contrast.sh, not run:
#
#   source tests/windows/play.sh        # after setting screenshots=FOLDER
#   start_program PROGRAM.exe           # starts it, waits for its client area; main=its X window
#   shot; colour_at X Y; click X Y      # in client-area pixels
#   deal                                # "Spiel starten": item_in_row[], errors=names out of place
#   check_shows_errors N                # "Fertig" shows " Noch N Fehler" on red
#   choose_right ROW                    # row ROW's drop-down set to the ordinal of its name
#   win                                 # "Fertig" with every row right: " Richtig!"
#
# Needs DISPLAY and a wine prefix made by tests/windows/wine-prefix.sh in WINEPREFIX; no window
# manager runs. The program ends with the script, and on a failure the program's output and the
# last screenshot (failed.png in $screenshots) are kept.
source "$(dirname "${BASH_SOURCE[0]}")/../screen.sh"
wine=${KELVORE_WINE:-/usr/lib/wine/wine64}
mkdir -p "$screenshots"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvore-wine-play.XXXXXX")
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

# The client area below the menu bar, 8775 x 6945 twips at 2895, 2310 twips from the screen's
# corner. Twips at 96 dots per inch: 15 to the pixel.
left=$((2895 / 15)) top=$((2310 / 15)) width=$((8775 / 15)) height=$((6945 / 15))
title='Lernspiel: 12 Kelvore (a.)'
title_pattern='^Lernspiel: 12 Kelvore \(a\.\)$'

shot() { import -window root "$work/shot.png"; }
# The colour of a pixel of the last screenshot, in client-area pixels, as RRGGBB.
colour_at() { convert "$work/shot.png" -format "%[hex:p{$((left + $1)),$((top + $2))}]" info:; }
# The screenshot is of the whole screen: the client area lies at left, top.
screen_file=$work/shot.png screen_left=$left screen_top=$top

click() { xdotool mousemove "$((left + $1))" "$((top + $2))" click 1; }

main_window() { xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }

# Where the window's dark blue (&H00400000&) lies on the screen: every edge of the client area
# shows that back colour between the controls.
blue_area() {
    shot
    convert "$work/shot.png" -alpha off +transparent '#000040' -alpha extract -format %@ info:
}
area_in_place() { area=$(blue_area 2>/dev/null) && [ "$area" = "${width}x${height}+${left}+${top}" ]; }

start_program() { # PROGRAM.exe
    "$wine" "$(realpath "$1")" >"$work/program.log" 2>&1 &
    program_pid=$!
    until_true "the main window" 60 has_main_window
    main=$(main_window)
    started=$SECONDS
    until_true "the client area at ${width}x${height}+${left}+${top}" 10 area_in_place
}

# "Spiel starten" at 5640, 5520: the drop-downs show their own rows' ordinals, the names move.
# The names' looks are learnt before, where each stands in its own row. The deal is seen in row
# 2's drop-down, drawn in the system's colours; row 1's has a back colour of its own, on which a
# faulty text colour may not show at all.
deal() {
    local list2_before row
    learn_home_rows
    [ "${#item_of_print[@]}" -eq 12 ] || fail "the twelve names do not look different"
    list2_before=$(list_print 2)
    click 420 380
    dealt() { shot && [ "$(list_print 2)" != "$list2_before" ]; }
    until_true "the deal" 10 dealt
    until_true "the names in their new rows" 10 read_rows
    errors=0
    for row in $(seq 12); do
        [ "${item_in_row[row]}" = "$row" ] || errors=$((errors + 1))
    done
    [ "$errors" -gt 0 ] || fail "the deal left every name in its home row"
}

# The error label's text at 6000, 4920, 2175 x 375, read from the screenshot by OCR
# (tesseract, one line), without the blanks around it. The text, white or black as reads on the
# red, is made black first; then the bitmap font's one-pixel strokes are made black on white,
# four times as large and thicker. So all of " Noch 1 Fehler" to " Noch 12 Fehler" read right.
count_text() {
    convert "$work/shot.png" -crop "145x25+$((left + 400))+$((top + 328))" +repage \
        -alpha off -fuzz 10% -fill black +opaque '#C00000' \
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
    local row=$1 before i keys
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

# "Fertig" with every row right: " Richtig!" on green (&H0000FF00&).
win() {
    click 524 380
    won() { shot && [ "$(colour_at 434 290)" = 00FF00 ]; }
    until_true "the win" 10 won
}
