#!/usr/bin/env bash
# The program writes nothing and talks to nothing but the X server and the session bus.
#
#   writes_nothing.sh PROGRAM [--untraced]
#
# Starts PROGRAM on an X server of its own (Xvfb) beside a session bus of its own, under
# strace -f, and plays it through as a user does, with real mouse and key events (xdotool): start
# a game, read where the names were dealt from the screen, choose the right ordinal in every row
# through the drop-downs, press "Fertig" and see " Richtig!" turn green, open and close the rules
# and the info window, and quit through "Spiel" > "Beenden". Then it reads the trace: no file may
# be opened for writing or created, renamed, linked or removed, no directory made, no socket but
# a local one made, no connection but to the X server and the session bus, and no other program
# started.
#
# --untraced plays the same run without strace, for a sanitizer build (LeakSanitizer cannot work
# under ptrace): the program must still end by itself with exit status 0.
set -euo pipefail

program=$(realpath "$1")
traced=1
[ "${2:-}" = --untraced ] && traced=0

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SESSION_NAME=writes_nothing
source "$here/../session.sh"
source "$here/../screen.sh"
session_need xdotool /usr/bin/import /usr/bin/convert /usr/bin/python3
[ "$traced" = 0 ] || session_need strace
# A wait in vain ends the script: session_wait fails, and set -e ends it with that.

# A desktop session of the program's own: a fresh home, the session's runtime folder, an X
# server on a free display and a session bus, as a logged-in user has them. Both the runtime
# folder and the bus matter. Without XDG_RUNTIME_DIR, Qt makes a folder runtime-$USER in the
# temporary folder while QApplication starts (to look for a sandbox's flatpak-info there), and
# says so on stderr. Without a session bus, libdbus starts dbus-launch, which writes
# ~/.dbus/session-bus/ and keeps a bus running, as soon as Qt's accessibility bridge asks for the
# bus. Both are Qt's and libdbus's own doing outside a login session, and neither can be
# switched off from the program.
session_start --bus
work=$SESSION_DIR
display_number=$SESSION_DISPLAY_NUMBER

syscalls=open,openat,openat2,creat,truncate,rename,renameat,renameat2,link,linkat,symlink
syscalls+=,symlinkat,unlink,unlinkat,rmdir,mkdir,mkdirat,mknod,mknodat,socket,connect,bind,execve
if [ "$traced" = 1 ]; then
    strace -f -qq -o "$work/trace" -e trace="$syscalls" "$program" >"$work/program.log" 2>&1 &
else
    "$program" >"$work/program.log" 2>&1 &
fi
program_pid=$!
# Under strace the program is strace's child; it goes first, strace then ends by itself.
stop_program() {
    [ -n "$program_pid" ] || return 0
    kill $(pgrep -P "$program_pid") 2>/dev/null || true
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
}
session_on_exit stop_program

# --- seeing the windows -----------------------------------------------------------------------

# The X window with exactly this title, once it is shown.
window_named() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }

# The open menu or drop-down: a shown window of the program without a title of its own. (Its
# name, the program's, is not always there yet for a search by name.)
popup() {
    local id
    for id in $(xdotool search --onlyvisible --class kelvore 2>/dev/null); do
        [ "$(xdotool getwindowname "$id")" != kelvore ] || { echo "$id"; return; }
    done
}
has_popup() { [ -n "$(popup)" ]; }
no_popup() { [ -z "$(popup)" ]; }

session_wait "the main window" has_window 'Lernspiel: 12 Kelvore \(a\.\)'
main=$(window_named 'Lernspiel: 12 Kelvore \(a\.\)')
eval "$(xdotool getwindowgeometry --shell "$main")"
main_height=$HEIGHT
# The client area is 6945 twips high, 463 pixels; the menu bar takes what lies above it.
menu_height=$((main_height - 463))

shot() { /usr/bin/import -window "$main" "$work/shot.png"; }
# The window's own screenshot: the client area lies below the menu bar.
screen_file=$work/shot.png screen_left=0 screen_top=$menu_height

# --- using the windows ------------------------------------------------------------------------

click_main() { # X Y in the main window
    xdotool mousemove --window "$main" "$1" "$2" click 1
}

# Clicks an entry of the menu that has just opened: FRACTION of its height from the top.
click_popup() {
    session_wait "a menu to open" has_popup
    local menu
    menu=$(popup)
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    xdotool mousemove --window "$menu" $((WIDTH / 2)) $((HEIGHT * $1 / 100)) click 1
    session_wait "the menu to close" no_popup
}

# The menu bar's entries, found on the screen: runs of dark text pixels along its middle line.
shot
mapfile -t menu_entries < <(
    /usr/bin/convert "$work/shot.png" -crop "${WIDTH}x1+0+$((menu_height / 2))" +repage \
        -colorspace gray -depth 8 txt:- |
        awk -F'[,:() ]+' 'BEGIN { last = -100 }
            NR > 1 && $3 < 128 { if ($1 > last + 8) { if (n++) print first "-" last; first = $1 } last = $1 }
            END { if (n) print first "-" last }'
)
[ "${#menu_entries[@]}" -ge 2 ] || session_fail "menu bar entries not found: ${menu_entries[*]}"
entry_centre() { local r=${menu_entries[$1]}; echo $(((${r%-*} + ${r#*-}) / 2)); }
spiel_x=$(entry_centre 0)
info_x=$(entry_centre 1)

learn_home_rows
list1_before=$(list_print 1)

# Start: "Spiel starten" at 5640, 5520, 1335 × 375 twips.
click_main 420 $((menu_height + 380))
dealt() { shot && [ "$(list_print 1)" != "$list1_before" ]; }
session_wait "the deal" dealt
session_wait "the names in their new rows" read_rows

# Play: in every row's drop-down, the ordinal of the name that stands there. A click opens the
# drop-down, Home goes to "1.", Down to the next one, Return chooses.
for row in $(seq 12); do
    click_main 296 $((menu_height + 82 + 32 * (row - 1)))
    session_wait "row $row's drop-down" has_popup
    keys=(Home)
    for ((i = 1; i < item_in_row[row]; i++)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
    session_wait "row $row's drop-down to close" no_popup
done

# "Fertig" at 7200, 5520; the result label at 6480, 4320, 1095 × 375 turns green with " Richtig!".
click_main 524 $((menu_height + 380))
won() {
    shot
    [ "$(/usr/bin/convert "$work/shot.png" -format "%[hex:p{468,$((menu_height + 300))}]" info:)" = 00FF00 ]
}
session_wait "the win" won

# The rules window, from its button at 6240, 120; closed as a window manager closes it.
click_main 460 $((menu_height + 20))
session_wait "the rules window" has_window Spielregeln
/usr/bin/python3 - "$(window_named Spielregeln)" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
delete = protocol.event.ClientMessage(
    window=window, client_type=d.intern_atom("WM_PROTOCOLS"),
    data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
window.send_event(delete)
d.flush()
PY
session_wait "the rules window to close" no_window Spielregeln

# The info window, from the menu bar; a character key closes it.
click_main "$info_x" $((menu_height / 2))
session_wait "the info window" has_window Info
xdotool windowfocus --sync "$(window_named Info)" key a
session_wait "the info window to close" no_window Info

# "Spiel" > "Beenden": the program ends by itself.
click_main "$spiel_x" $((menu_height / 2))
click_popup 75
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
session_wait "the program to end" ended
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 0 ] || session_fail "the program ended with status $status"

[ "$traced" = 1 ] || { echo "writes_nothing: whole run played, program ended with 0"; exit 0; }

# --- reading the trace ------------------------------------------------------------------------

trace=$work/trace
problems=()
# Files opened to write, created or truncated.
while IFS= read -r line; do problems+=("writes: $line"); done < <(
    grep -E '(open|openat|openat2)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)|creat\(|truncate\(' "$trace" || true)
# Names made, moved or removed. A directory that already exists is not made: Qt makes sure of the
# session's runtime folder by mkdir, which then fails with EEXIST and changes nothing.
while IFS= read -r line; do problems+=("changes names: $line"); done < <(
    grep -E '(rename|renameat|renameat2|link|linkat|symlink|symlinkat|unlink|unlinkat|rmdir|mknod|mknodat)\(' "$trace" || true)
while IFS= read -r line; do problems+=("makes a directory: $line"); done < <(
    grep -E 'mkdir(at)?\(' "$trace" | grep -v '= -1 EEXIST' || true)
# Only local sockets, none listening, connected to the X server, the session bus, or the C
# library's name service cache, which it asks for the user's name.
while IFS= read -r line; do problems+=("socket: $line"); done < <(
    grep -E 'socket\(' "$trace" | grep -v 'socket(AF_UNIX,' || true)
while IFS= read -r line; do problems+=("listens: $line"); done < <(grep -E 'bind\(' "$trace" || true)
bus_path=${DBUS_SESSION_BUS_ADDRESS#unix:path=}
bus_path=${bus_path%%,*}
while IFS= read -r line; do problems+=("connects: $line"); done < <(
    grep -E 'connect\(' "$trace" |
        grep -v -F -e "sun_path=@\"/tmp/.X11-unix/X$display_number\"" \
            -e "sun_path=\"/tmp/.X11-unix/X$display_number\"" -e "sun_path=\"$bus_path\"" \
            -e 'sun_path="/var/run/nscd/socket"' || true)
# No other program: the one execve is the program's own start.
while IFS= read -r line; do problems+=("starts a program: $line"); done < <(
    grep -E 'execve\(' "$trace" | grep -v -F "execve(\"$program\"" || true)

opened=$(grep -c -E 'open(at|at2)?\(' "$trace" || true)
connects=$(grep -E 'connect\(' "$trace" | grep -c -v ENOENT || true)
if [ "${#problems[@]}" -gt 0 ]; then
    printf '%s\n' "${problems[@]}" >&2
    session_fail "${#problems[@]} forbidden calls in a run through start, play, win, rules, info and quit"
fi
echo "writes_nothing: whole run played; $opened files opened, all to read; $connects connections," \
    "to the X server and the session bus; nothing written, no other program started"
