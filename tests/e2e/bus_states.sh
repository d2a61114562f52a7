#!/usr/bin/env bash
# No bus state holds the program: with the accessibility bus alive and its registry stopped, with
# a session bus, or an accessibility bus named in the environment or by the session bus, that
# answers the start-up check and then stalls every later connection once it is authenticated,
# with a stale accessibility-bus address on the root window naming a socket that never answers,
# and with a session bus that answers every message 100-300 ms late, the dialog comes up, the
# strip chases after Return, and F12 ends the program. The slow bus delays accessibility, and
# does not cost it: a reader finds the program.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
# shellcheck source=tests/e2e/private_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_bus.sh"

e2e_begin bus_states
if ! lacking=$(bus_missing_tools); then
    e2e_log "skipped: a private session bus needs $lacking"
    exit 77
fi
REGISTRY_PID=""
trap '[[ -n $REGISTRY_PID ]] && kill -CONT "$REGISTRY_PID" 2>/dev/null; bus_stop; e2e_cleanup' EXIT
e2e_start_x
e2e_start_wm openbox || true
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# chases_then_ends NAME: the shown strip chases, and F12 with Return ends the program with 0.
chases_then_ends() {
    local name=$1 file="$E2E_TMP/chase-$1.txt"
    xdotool mousemove $(($(lamp_x 6) + 64)) "$(lamp_y 6)"
    e2e_watch_lamps 2300 "$file"
    e2e_check_chase "$name: the strip chases" "$file" +1 400 700 "$RED" 3
    xdotool key F12
    e2e_dismiss_dialog
    e2e_wait_exit 15
    e2e_expect_exit_code "$name: the program ends with code" 0
}

# A program held by a bus would show its dialog in a later step.
stop_held_program() {
    e2e_stop_pid "$APP_PID"
    APP_PID=""
}

# held_by_nothing NAME: the dialog, the strip chasing after Return, and the end after F12 and
# Return, each well within what one of Qt's bus calls would wait (25 s).
held_by_nothing() {
    local name=$1 t0
    t0=$(date +%s%N)
    e2e_start_program
    if ! e2e_wait_window "$DIALOG_TITLE" 15 >/dev/null; then
        e2e_fail "$name: the about dialog comes up"
        stop_held_program
        return
    fi
    e2e_pass "$name: the about dialog comes up after $((($(date +%s%N) - t0) / 1000000)) ms"
    xdotool key Return
    if ! STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 15); then
        e2e_fail "$name: the strip comes up after Return"
        stop_held_program
        return
    fi
    chases_then_ends "$name"
}

e2e_step "the accessibility bus alive, its registry stopped"
bus_start_session "$E2E_TMP/bus" || e2e_fatal "a private session bus starts"
bus_start_accessibility
export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS
# A reader's first question starts the registry.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' || true
a11y=$(bus_call --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | grep -o '"unix[^"]*"' |
    tr -d '"')
REGISTRY_PID=$(dbus-send --bus="$a11y" --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
    string:org.a11y.atspi.Registry 2>/dev/null | awk '/uint32/ {print $2}')
[[ -n "$REGISTRY_PID" ]] || e2e_fatal "the registry runs on the accessibility bus"
kill -STOP "$REGISTRY_PID"
held_by_nothing "registry stopped"
kill -CONT "$REGISTRY_PID"
REGISTRY_PID=""
bus_stop

e2e_step "a session bus that answers the check, then stalls every later connection"
bus_start_session "$E2E_TMP/bus4" || e2e_fatal "a private session bus starts"
bus_start_accessibility
bus_start_stalling "$E2E_TMP/stalling-bus" "$E2E_TMP/bus4/session-bus" ||
    e2e_fatal "the stalling bus listens"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/stalling-bus"
held_by_nothing "stalling bus"
bus_stop

e2e_step "an accessibility bus named in the environment that answers the check, then stalls"
bus_start_session "$E2E_TMP/bus5" || e2e_fatal "a private session bus starts"
bus_start_accessibility
export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS
a11y=$(bus_call --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
    grep -o '"unix:path=[^,"]*' | sed 's/^"unix:path=//')
bus_start_stalling "$E2E_TMP/stalling-a11y-bus" "$a11y" || e2e_fatal "the stalling bus listens"
export AT_SPI_BUS_ADDRESS="unix:path=$E2E_TMP/stalling-a11y-bus"
held_by_nothing "stalling accessibility bus"
unset AT_SPI_BUS_ADDRESS
bus_stop

e2e_step "an accessibility bus named by the session bus that answers the check, then stalls"
bus_start_session "$E2E_TMP/bus6" || e2e_fatal "a private session bus starts"
bus_start_accessibility
export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS
# The registry started first, on the bus itself: once the stalling bus stands in the bus's
# place, whatever connects there later is stalled.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' ||
    e2e_fatal "the registry answers"
a11y=$(bus_call --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
    grep -o '"unix:path=[^,"]*' | sed 's/^"unix:path=//')
[[ -S "$a11y" ]] || e2e_fatal "the accessibility bus listens at a path"
# The bus keeps listening on its socket under another name, and the address the session bus
# gives out leads to the stalling bus.
mv "$a11y" "$a11y.behind"
bus_start_stalling "$a11y" "$a11y.behind" || e2e_fatal "the stalling bus listens"
held_by_nothing "stalling accessibility bus named by the session bus"
bus_stop

# A reader on the accessibility bus finds the program.
reader_finds_program() {
    /usr/bin/python3 -c '
import sys, pyatspi
sys.exit(0 if any(a is not None and a.name == "Tempolumen" for a in pyatspi.Registry.getDesktop(0)) else 1)
' 2>/dev/null
}

e2e_step "a session bus that answers every message 100-300 ms late"
bus_start_session "$E2E_TMP/bus3" || e2e_fatal "a private session bus starts"
bus_start_accessibility
bus_start_slow "$E2E_TMP/slow-bus" "$E2E_TMP/bus3/session-bus" || e2e_fatal "the slow bus listens"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/slow-bus"
t0=$(date +%s%N)
e2e_start_program
if e2e_wait_window "$DIALOG_TITLE" 15 >/dev/null; then
    e2e_log "   slow bus: the dialog is on the screen after $((($(date +%s%N) - t0) / 1000000)) ms"
else
    e2e_fail "slow bus: the about dialog comes up"
fi
# The reader asks the bus directly, not through the slow way in.
DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS e2e_wait_for 30 reader_finds_program ||
    e2e_fail "slow bus: a reader finds the program"
e2e_dismiss_dialog
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 15) || e2e_fail "slow bus: the strip comes up"
chases_then_ends "slow bus"
bus_stop

e2e_step "a stale accessibility-bus address on the root window, a live session bus"
bus_start_session "$E2E_TMP/bus2" || e2e_fatal "a private session bus starts"
export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS
bus_start_mute "$E2E_TMP/gone-a11y-bus" || e2e_fatal "the mute socket listens"
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "unix:path=$E2E_TMP/gone-a11y-bus"
held_by_nothing "stale root-window address"
xprop -root -remove AT_SPI_BUS
bus_stop
e2e_finish
