# shellcheck shell=bash
# A private D-Bus session for one test, with the accessibility bus a desktop runs beside it, or a
# bus that takes connections and never answers. Source after lib.sh (or alone, given a folder).
#
#   bus_have_tools || { echo "skipped: ..."; exit 77; }
#   bus_start_session DIR      # SESSION_BUS_ADDRESS; the daemon's pid in SESSION_BUS_PID
#   bus_start_accessibility    # the launcher and its bus, accessibility switched on
#   bus_start_mute PATH        # a socket that accepts and never answers; MUTE_BUS_PID
#   bus_start_slow PATH SOCKET # SOCKET's bus behind PATH, each answer 100-300 ms late; SLOW_BUS_PID
#   bus_start_stalling PATH SOCKET  # SOCKET's bus behind PATH for the first connection; every
#                              # later one authenticates and then is never answered; STALLING_BUS_PID
#   bus_stop                   # ends what was started here

SESSION_BUS_ADDRESS=""
SESSION_BUS_PID=""
A11Y_LAUNCHER_PID=""
MUTE_BUS_PID=""
SLOW_BUS_PID=""
STALLING_BUS_PID=""
readonly A11Y_LAUNCHER=/usr/libexec/at-spi-bus-launcher

# Prints what is missing for the private buses, if anything; fails then.
bus_missing_tools() {
    local missing=()
    command -v dbus-daemon >/dev/null || missing+=("dbus-daemon (dbus)")
    command -v dbus-send >/dev/null || missing+=("dbus-send (dbus-bin)")
    [[ -x $A11Y_LAUNCHER ]] || missing+=("$A11Y_LAUNCHER (at-spi2-core)")
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=("pyatspi (python3-pyatspi)")
    [[ ${#missing[@]} -eq 0 ]] && return 0
    printf '%s\n' "${missing[*]}"
    return 1
}

bus_start_session() {
    local dir=$1 i
    mkdir -p "$dir"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/session-bus" \
        --print-address=3 3>"$dir/session-address" >"$dir/session-bus.log" 2>&1 &
    SESSION_BUS_PID=$!
    for ((i = 0; i < 100; i++)); do
        [[ -s "$dir/session-address" ]] && break
        sleep 0.05
    done
    SESSION_BUS_ADDRESS=$(head -n1 "$dir/session-address")
    [[ -n "$SESSION_BUS_ADDRESS" ]]
}

bus_call() {
    DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS dbus-send --session --print-reply "$@"
}

# The accessibility bus as a desktop with a screen reader runs it: its launcher on the session
# bus, accessibility switched on.
bus_start_accessibility() {
    local i
    DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS "$A11Y_LAUNCHER" --launch-immediately \
        >/dev/null 2>&1 &
    A11Y_LAUNCHER_PID=$!
    for ((i = 0; i < 100; i++)); do
        bus_call --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
            grep -q 'string "unix' && break
        sleep 0.05
    done
    bus_call --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
}

# bus_stand_in VAR MODE PATH [SOCKET]: one of bus_stand_in.py's buses listening at PATH, its pid
# in VAR.
bus_stand_in() {
    local path=$3 i
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/bus_stand_in.py" "${@:2}" &
    printf -v "$1" '%s' "$!"
    for ((i = 0; i < 100; i++)); do
        [[ -S "$path" ]] && return 0
        sleep 0.05
    done
    return 1
}

bus_start_mute() { bus_stand_in MUTE_BUS_PID mute "$1"; }
bus_start_slow() { bus_stand_in SLOW_BUS_PID slow "$1" "$2"; }
bus_start_stalling() { bus_stand_in STALLING_BUS_PID stalling "$1" "$2"; }

bus_stop() {
    local pid
    for pid in "$A11Y_LAUNCHER_PID" "$SESSION_BUS_PID" "$MUTE_BUS_PID" "$SLOW_BUS_PID" \
        "$STALLING_BUS_PID"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    A11Y_LAUNCHER_PID="" SESSION_BUS_PID="" MUTE_BUS_PID="" SLOW_BUS_PID="" STALLING_BUS_PID=""
    return 0
}
