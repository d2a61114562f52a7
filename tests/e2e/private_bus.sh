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

bus_start_mute() {
    local path=$1 i
    /usr/bin/python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(64)
held = []
while True:
    held.append(server.accept()[0])  # and never a byte back
' "$path" &
    MUTE_BUS_PID=$!
    for ((i = 0; i < 100; i++)); do
        [[ -S "$path" ]] && return 0
        sleep 0.05
    done
    return 1
}

# A loaded desktop at login: what the client sends goes through at once, what the bus sends back
# arrives 100-300 ms late, in order.
bus_start_slow() {
    local path=$1 target=$2 i
    /usr/bin/python3 -c '
import queue, random, socket, sys, threading, time
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(64)

def close(*ends):
    for end in ends:
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

def pump(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    close(source, sink)

# Each chunk leaves 100-300 ms after it came, and never before the one ahead of it.
def late_pump(source, sink):
    waiting = queue.Queue()
    def deliver():
        while True:
            due, data = waiting.get()
            if data is None:
                break
            time.sleep(max(0.0, due - time.monotonic()))
            try:
                sink.sendall(data)
            except OSError:
                break
        close(source, sink)
    threading.Thread(target=deliver, daemon=True).start()
    due = 0.0
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            due = max(due, time.monotonic() + random.uniform(0.1, 0.3))
            waiting.put((due, data))
    except OSError:
        pass
    waiting.put((0.0, None))

while True:
    client = server.accept()[0]
    bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    bus.connect(sys.argv[2])
    threading.Thread(target=pump, args=(client, bus), daemon=True).start()
    threading.Thread(target=late_pump, args=(bus, client), daemon=True).start()
' "$path" "$target" &
    SLOW_BUS_PID=$!
    for ((i = 0; i < 100; i++)); do
        [[ -S "$path" ]] && return 0
        sleep 0.05
    done
    return 1
}

# A bus that answers a check and then stalls: the first connection is carried both ways; each
# later one as far as the client's BEGIN line, after which nothing the bus says comes back.
bus_start_stalling() {
    local path=$1 target=$2 i
    /usr/bin/python3 -c '
import socket, sys, threading
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(64)

def close(*ends):
    for end in ends:
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

# begun, if given, is set once the client has sent its BEGIN line.
def up(client, bus, begun):
    said = b"\n"
    try:
        while True:
            data = client.recv(65536)
            if not data:
                break
            if begun is not None and not begun.is_set():
                said = (said + data)[-4096:]
                if b"\nBEGIN\r\n" in said:
                    begun.set()
            bus.sendall(data)
    except OSError:
        pass
    close(client, bus)

def down(bus, client, begun):
    try:
        while True:
            data = bus.recv(65536)
            if not data:
                break
            if begun is None or not begun.is_set():
                client.sendall(data)
    except OSError:
        pass
    close(client, bus)

first = True
while True:
    client = server.accept()[0]
    bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    bus.connect(sys.argv[2])
    begun = None if first else threading.Event()
    first = False
    threading.Thread(target=up, args=(client, bus, begun), daemon=True).start()
    threading.Thread(target=down, args=(bus, client, begun), daemon=True).start()
' "$path" "$target" &
    STALLING_BUS_PID=$!
    for ((i = 0; i < 100; i++)); do
        [[ -S "$path" ]] && return 0
        sleep 0.05
    done
    return 1
}

bus_stop() {
    local pid
    for pid in "$A11Y_LAUNCHER_PID" "$SESSION_BUS_PID" "$MUTE_BUS_PID" "$SLOW_BUS_PID" \
        "$STALLING_BUS_PID"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    A11Y_LAUNCHER_PID="" SESSION_BUS_PID="" MUTE_BUS_PID="" SLOW_BUS_PID="" STALLING_BUS_PID=""
    return 0
}
