# shellcheck shell=bash
# A desktop session of its own for a test script: an X server (Xvfb) on a free display and, on
# request, a session bus, the AT-SPI accessibility bus with its registry, a window manager or a
# Wayland compositor nested in the X server, and the Orca screen reader.
# Sourced, not run:
#
#   source tests/session.sh
#   session_start [--bus] [--atspi] [--wm metacity|xfwm4|openbox] [--compositor mutter|weston]
#                 [--orca]
#   session_wait [-t SECONDS] "what" COMMAND...   # polls COMMAND until it succeeds
#   session_spawn NAME COMMAND...                 # a background process, stopped at the end
#   session_on_exit COMMAND...                    # runs at the end, before the session stops
#
# Everything lives in the folder $SESSION_DIR: a fresh HOME, the session's XDG_RUNTIME_DIR, the
# logs (NAME.log, printed if the script fails). Nothing of the caller's session is used or
# touched. At the exit of the script the exit hooks run, last first, then every process started
# here is stopped by its process id, last first, and the folder is removed.
#
# session_start exports DISPLAY, HOME, XDG_RUNTIME_DIR and, with a bus, DBUS_SESSION_BUS_ADDRESS;
# it sets SESSION_DISPLAY_NUMBER, SESSION_A11Y_ADDRESS (the accessibility bus), SESSION_WM and,
# with Orca, SESSION_ORCA_LOG (Orca's log); and the process ids SESSION_BUS_PID (the session bus),
# SESSION_ATSPI_LAUNCHER_PID and SESSION_ATSPI_REGISTRY_PID.
#
# With a compositor, DISPLAY and WAYLAND_DISPLAY are what a program of that session sees, and
# SESSION_INPUT_DISPLAY is the X server below, where input goes in (xdotool) and screenshots of
# the whole screen come from (the compositor's window covers it): mutter as a GNOME Wayland session
# runs it, with Xwayland as DISPLAY, XDG_SESSION_TYPE=wayland and XDG_CURRENT_DESKTOP=GNOME;
# weston as a desktop without X11 programs, with DISPLAY left on the X server below for the test's
# own tools.
#
# Another client joins as one more option of session_start, started after the window manager in
# its own block there: start it with session_spawn and wait with session_wait for what shows it
# is ready.

SESSION_NAME=${SESSION_NAME:-$(basename "$0" .sh)}
SESSION_ATSPI_LAUNCHER=/usr/libexec/at-spi-bus-launcher
SESSION_ATSPI_REGISTRY=/usr/libexec/at-spi2-registryd
session_pids=()
session_hooks=()

session_fail() {
    echo "$SESSION_NAME: $*" >&2
    exit 1
}

# The tool must be there, or the script says which package list brings it.
session_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || session_fail "$tool is missing; tools/setup.sh installs it"
    done
}

session_on_exit() {
    session_hooks+=("$(printf '%q ' "$@")")
}

# The process runs: it is there and no zombie (an orphan's stays until the system's first process
# collects it).
session_running() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# Asks the process to end, and ends it after three seconds if it has not (xfwm4 at times does not
# end on SIGTERM).
session_stop_process() {
    local pid=$1 deadline=$((SECONDS + 3))
    kill "$pid" 2>/dev/null || return 0
    while session_running "$pid" && ((SECONDS < deadline)); do
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Stops what else still runs in the session: a service that the session bus started for a
# client, such as xfwm4's xfconfd, is no child of ours, and it writes to HOME as the bus goes;
# the folder could then not be removed. Every process of the session has the session's runtime
# folder in its environment.
session_stop_strays() {
    local strays environ pid
    # Read whole before any is stopped: grep itself is among them.
    mapfile -t strays < <(grep -lzxF "XDG_RUNTIME_DIR=$SESSION_DIR/runtime" /proc/[0-9]*/environ \
        2>/dev/null)
    for environ in "${strays[@]}"; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        session_stop_process "$pid"
    done
}

session_exit() {
    local status=$? i
    trap - EXIT INT TERM
    for ((i = ${#session_hooks[@]} - 1; i >= 0; i--)); do
        eval "${session_hooks[i]}" || true
    done
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        session_stop_process "${session_pids[i]}"
    done
    [ -z "${SESSION_DIR:-}" ] || session_stop_strays
    if [ "$status" -ne 0 ] && [ -n "${SESSION_DIR:-}" ]; then
        local log
        for log in "$SESSION_DIR"/*.log; do
            [ -s "$log" ] || continue
            echo "--- $(basename "$log") ---" >&2
            cat "$log" >&2
        done
        # Orca's debug log is long: its end shows what Orca did last.
        if [ -s "${SESSION_ORCA_LOG:-}" ]; then
            echo "--- the last 200 lines of Orca's log ---" >&2
            tail -n 200 "$SESSION_ORCA_LOG" >&2
        fi
    fi
    [ -z "${SESSION_DIR:-}" ] || rm -rf "$SESSION_DIR"
    exit "$status"
}

# Starts the command in the background with its output in $SESSION_DIR/NAME.log (output of
# their own would keep the caller's output open after the end); its process id goes to
# $session_last_pid.
session_spawn() {
    local name=$1
    shift
    "$@" >"$SESSION_DIR/$name.log" 2>&1 &
    session_last_pid=$!
    session_pids+=("$session_last_pid")
}

# Polls the command every 50 ms until it succeeds, for at most SECONDS (10 by default). Gives up
# at once when a process of the session has ended.
session_wait() {
    local seconds=10
    if [ "$1" = -t ]; then
        seconds=$2
        shift 2
    fi
    local what=$1
    shift
    local deadline=$((SECONDS + seconds)) pid
    until "$@"; do
        for pid in "${session_pids[@]}"; do
            kill -0 "$pid" 2>/dev/null ||
                { echo "$SESSION_NAME: a process of the session ended while waiting for $what" >&2; return 1; }
        done
        if ((SECONDS >= deadline)); then
            echo "$SESSION_NAME: waited $seconds s in vain for $what" >&2
            return 1
        fi
        sleep 0.05
    done
}

# The X server of $DISPLAY answers a request.
session_x_answers() {
    xdpyinfo >/dev/null 2>&1
}

# The bus at ADDRESS answers a request.
session_bus_answers() {
    dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetId >/dev/null 2>&1
}

# The AT-SPI registry answers on the accessibility bus. It takes its name before it opens the
# display, and answers only after that, from its main loop. Asked by its unique name, the bus
# starts no registry of its own from its service files.
session_registry_answers() {
    local owner
    owner=$(dbus-send --bus="$SESSION_A11Y_ADDRESS" --print-reply=literal \
        --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner \
        string:org.a11y.atspi.Registry 2>/dev/null | tr -d '[:space:]')
    [ -n "$owner" ] &&
        dbus-send --bus="$SESSION_A11Y_ADDRESS" --print-reply --dest="$owner" \
            /org/a11y/atspi/registry org.a11y.atspi.Registry.GetRegisteredEvents >/dev/null 2>&1
}

# NAME is owned on the bus at ADDRESS (asking does not start its service).
session_has_owner() {
    dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q 'boolean true'
}

session_read_a11y_address() {
    SESSION_A11Y_ADDRESS=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus \
        /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d '[:space:]')
    [ -n "$SESSION_A11Y_ADDRESS" ]
}

# A window manager is at work once it owns the screen's WM_S0 selection and has announced
# itself through _NET_SUPPORTING_WM_CHECK, as clients such as task bars look for it.
session_wm_ready() {
    /usr/bin/python3 - <<'PY' 2>/dev/null
import sys
from Xlib import X, display
d = display.Display()
root = d.screen().root
check = root.get_full_property(d.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
sys.exit(0 if d.get_selection_owner(d.intern_atom("WM_S0")) != X.NONE and check else 1)
PY
}

session_start() {
    local bus=0 atspi=0 wm= compositor= orca=0
    while [ $# -gt 0 ]; do
        case $1 in
        --bus) bus=1 ;;
        --atspi) bus=1 atspi=1 ;;
        --orca) bus=1 atspi=1 orca=1 ;;
        --wm)
            wm=$2
            shift
            ;;
        --compositor)
            compositor=$2
            bus=1
            shift
            ;;
        *) session_fail "session_start: unknown option $1" ;;
        esac
        shift
    done
    session_need Xvfb xdpyinfo
    [ "$bus" = 0 ] || session_need dbus-daemon dbus-send
    [ "$atspi" = 0 ] || session_need "$SESSION_ATSPI_LAUNCHER" "$SESSION_ATSPI_REGISTRY"
    if [ -n "$wm" ]; then
        session_need "$wm" /usr/bin/python3
        /usr/bin/python3 -c 'import Xlib' 2>/dev/null || session_fail "python3-xlib is missing"
    fi

    SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kelvore-$SESSION_NAME.XXXXXX")
    trap session_exit EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    # As a logged-in user has them: a home and the session's runtime folder.
    export HOME=$SESSION_DIR/home XDG_RUNTIME_DIR=$SESSION_DIR/runtime
    mkdir "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    export GSETTINGS_BACKEND=memory
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM SESSION_MANAGER AT_SPI_BUS_ADDRESS
    unset DBUS_SESSION_BUS_ADDRESS XAUTHORITY

    # Xvfb takes the first display whose abstract socket (@/tmp/.X11-unix/XN) it can bind. The
    # kernel grants that to one server only, so servers starting at once get different numbers;
    # with -displayfd Xvfb takes no lock file and leaves another server's socket file alone. It
    # writes the number once it listens. -noreset: a server resets whenever its last client
    # leaves, closing the connections being opened meanwhile; the registry's, opened as the bus
    # launcher left, was lost that way ("AT-SPI: Cannot open default display"). A reset would
    # also drop the root window's properties, such as the launcher's AT_SPI_BUS.
    session_spawn xvfb Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp \
        3>"$SESSION_DIR/display"
    session_wait -t 20 "the X server's display number" test -s "$SESSION_DIR/display" || exit 1
    SESSION_DISPLAY_NUMBER=$(head -n 1 "$SESSION_DIR/display")
    export DISPLAY=":$SESSION_DISPLAY_NUMBER"
    session_wait "the X server to answer" session_x_answers || exit 1

    if [ "$bus" = 1 ]; then
        session_spawn dbus dbus-daemon --session --nofork --nopidfile \
            --address="unix:path=$SESSION_DIR/bus" --print-address=3 3>"$SESSION_DIR/bus-address"
        SESSION_BUS_PID=$session_last_pid
        session_wait "the session bus's address" test -s "$SESSION_DIR/bus-address" || exit 1
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$SESSION_DIR/bus-address")
        export DBUS_SESSION_BUS_ADDRESS
        session_wait "the session bus to answer" session_bus_answers "$DBUS_SESSION_BUS_ADDRESS" ||
            exit 1
    fi

    if [ "$atspi" = 1 ]; then
        # The accessibility bus, announced on the session bus as org.a11y.Bus, and the registry
        # on it, which lists the applications for assistive tools.
        session_spawn atspi-bus "$SESSION_ATSPI_LAUNCHER" --launch-immediately
        SESSION_ATSPI_LAUNCHER_PID=$session_last_pid
        session_wait "the accessibility bus launcher" \
            session_has_owner "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus || exit 1
        session_wait "the accessibility bus" session_read_a11y_address || exit 1
        session_spawn atspi-registry "$SESSION_ATSPI_REGISTRY"
        SESSION_ATSPI_REGISTRY_PID=$session_last_pid
        session_wait "the AT-SPI registry to answer" session_registry_answers || exit 1
    fi

    case $wm in
    '') ;;
    metacity) session_spawn wm metacity --sm-disable --compositor=none ;;
    xfwm4) session_spawn wm xfwm4 --compositor=off --sm-client-disable ;;
    openbox) session_spawn wm openbox --sm-disable ;;
    *) session_fail "session_start: no window manager $wm" ;;
    esac
    if [ -n "$wm" ]; then
        SESSION_WM=$wm
        session_wait -t 20 "the window manager $wm" session_wm_ready || exit 1
    fi

    case $compositor in
    '') ;;
    mutter) session_start_mutter ;;
    weston) session_start_weston ;;
    *) session_fail "session_start: no compositor $compositor" ;;
    esac

    if [ "$orca" = 1 ]; then
        # Orca follows the focus only as a window manager hands it out.
        [ -n "$wm" ] || session_fail "session_start: --orca needs --wm"
        session_start_orca
    fi
}

# mutter nested in the X server, as large as its screen, as GNOME runs it: a Wayland compositor
# that starts Xwayland for X11 programs and manages their windows there.
session_start_mutter() {
    session_need mutter Xwayland
    local socket=kelvore-wayland-$SESSION_DISPLAY_NUMBER log=$SESSION_DIR/compositor.log
    # Without GNOME's animations: a window or menu that zooms in on opening takes no clicks
    # until it stands, and nothing tells a test when that is.
    mkdir -p "$HOME/.config/glib-2.0/settings"
    printf '[org/gnome/desktop/interface]\nenable-animations=false\n' \
        >"$HOME/.config/glib-2.0/settings/keyfile"
    session_spawn compositor env MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 GSETTINGS_BACKEND=keyfile \
        mutter --wayland --nested --sm-disable --wayland-display="$socket"
    session_wait -t 30 "mutter" test -S "$XDG_RUNTIME_DIR/$socket" || exit 1
    session_wait -t 30 "mutter's X11 display" grep -q 'Using public X11 display' "$log" || exit 1
    SESSION_INPUT_DISPLAY=$DISPLAY
    DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
    export DISPLAY WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    # Xwayland lets in only the clients with mutter's key, as a GNOME session hands it out.
    local auth
    session_wait "mutter's key for Xwayland" \
        compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" >/dev/null || exit 1
    auth=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -n 1)
    export XAUTHORITY=$auth
    # The first X11 client starts Xwayland; mutter then manages its windows.
    SESSION_WM=mutter
    session_wait -t 30 "mutter managing Xwayland" session_wm_ready || exit 1
}

# weston nested in the X server, as large as its screen, without Xwayland.
session_start_weston() {
    session_need weston
    local socket=kelvore-wayland-$SESSION_DISPLAY_NUMBER
    session_spawn compositor weston --backend=x11-backend.so --use-pixman --width=1280 \
        --height=1024 --idle-time=0 --socket="$socket"
    session_wait -t 30 "weston" test -S "$XDG_RUNTIME_DIR/$socket" || exit 1
    SESSION_INPUT_DISPLAY=$DISPLAY
    export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
}

# Orca with its speech: speech-dispatcher with the espeak-ng voice, sounding into a null ALSA
# device. Without a sound device speech-dispatcher hangs looking for one, and Orca waits for it.
# Orca's log, with a line "SPEECH OUTPUT: '...'" for everything it says, is $SESSION_ORCA_LOG.
session_start_orca() {
    session_need orca speech-dispatcher pgrep
    # Orca refuses to start beside another Orca of the same user, even in another session. A
    # session of another test run holds this lock while its Orca may run; this one waits for it.
    local lock
    lock=/tmp/kelvore-orca-$(id -u).lock
    session_spawn orca-lock /usr/bin/python3 -c '
import fcntl, signal, sys
held = open(sys.argv[1], "a")
fcntl.flock(held, fcntl.LOCK_EX)
print("held", flush=True)
signal.pause()' "$lock"
    session_wait -t 120 "the Orca of another test run to end" \
        grep -qx held "$SESSION_DIR/orca-lock.log" || exit 1
    # An Orca outside the lock, such as the desktop's or a test run's that takes no lock, is not
    # ours to stop; a test's ends soon.
    if ! session_wait -t 120 "other Orcas of this user to end" session_no_other_orca; then
        session_fail "another Orca of this user runs (process $(pgrep -u "$(id -u)" -x orca |
            paste -sd ' ')); stop it and run again"
    fi
    [ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
        session_fail "speech-dispatcher-espeak-ng is missing; tools/setup.sh installs it"

    local dir=$SESSION_DIR/orca
    mkdir -p "$dir/speechd/modules" "$dir/prefs"
    printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
    cat >"$dir/speechd/speechd.conf" <<EOF
CommunicationMethod "unix_socket"
SocketPath "default"
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
LogLevel 2
LogDir "$dir"
EOF
    cp /etc/speech-dispatcher/modules/espeak-ng.conf "$dir/speechd/modules/"
    session_spawn speech-dispatcher speech-dispatcher --run-single --timeout 0 \
        --config-dir "$dir/speechd"
    session_wait "speech-dispatcher to answer" \
        session_speechd_answers "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" || exit 1

    # Orca writes its log through a buffer; its customization hook, run at start, has it write
    # every line at once.
    cat >"$dir/prefs/orca-customizations.py" <<'EOF'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
    SESSION_ORCA_LOG=$dir/debug.log
    session_spawn orca env LC_ALL=C.UTF-8 orca --user-prefs "$dir/prefs" \
        --disable braille --disable braille-monitor --debug-file "$SESSION_ORCA_LOG"
    SESSION_ORCA_PID=$session_last_pid
    session_on_exit session_stop_orca
    # Its first words, "Screen reader on.", come once it listens to the accessibility bus.
    session_wait -t 30 "Orca" grep -qs "SPEECH OUTPUT" "$SESSION_ORCA_LOG" || exit 1
}

session_no_other_orca() {
    ! pgrep -u "$(id -u)" -x orca >/dev/null
}

# speech-dispatcher answers a request of its protocol on the socket SOCKET: its socket file is
# there before it listens.
session_speechd_answers() {
    /usr/bin/python3 - "$1" <<'PY' 2>/dev/null
import socket, sys
with socket.socket(socket.AF_UNIX) as s:
    s.settimeout(5)
    s.connect(sys.argv[1])
    s.sendall(b"SET SELF CLIENT_NAME kelvore:session:probe\r\n")
    sys.exit(0 if s.recv(256).startswith(b"208") else 1)
PY
}

# Orca takes a stop signal only between two events, which may never come, and is then killed;
# out of the shell's list of jobs, quietly.
session_stop_orca() {
    disown "$SESSION_ORCA_PID" 2>/dev/null || true
    session_stop_process "$SESSION_ORCA_PID"
}
