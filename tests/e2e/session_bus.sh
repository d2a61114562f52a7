#!/usr/bin/env bash
# The program talks to nothing but the X server and writes nothing: without a session bus it
# starts no process (Qt would launch one), without a runtime folder it creates none (Qt would
# make one under TMPDIR), and a session bus that takes the connection and never answers costs
# it nothing: the dialog comes up about as fast as without a bus, and it ends as fast. A bus that
# answers is used for assistive technology alone. Processes and folders are seen with strace.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
# shellcheck source=tests/e2e/private_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_bus.sh"

e2e_begin session_bus
if ! lacking=$(bus_missing_tools); then
    e2e_log "skipped: a private session bus needs $lacking"
    exit 77
fi
trap 'bus_stop; e2e_cleanup' EXIT
e2e_start_x

TRACE=""
if command -v strace >/dev/null && strace -f -o /dev/null true 2>/dev/null; then
    TRACE=yes
else
    e2e_log "   (strace is missing or may not trace here: processes and folders go unchecked)"
fi

# run_once NAME: starts the program (traced), times its dialog, takes it through Return, F12 and
# Return, and checks the end. STARTED_MS is the time to the dialog on the screen.
STARTED_MS=""
run_once() {
    local name=$1 trace="$E2E_TMP/$1.trace" t0 t1
    APP_RUNS=$((APP_RUNS + 1))
    APP_LOG="$E2E_TMP/program-$APP_RUNS.log"
    t0=$(date +%s%N)
    if [[ -n "$TRACE" ]]; then
        # The leak checker cannot work under ptrace (and would start a process of its own).
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            strace -f -qq -e trace=process,mkdir,mkdirat -o "$trace" "$TEMPOLUMEN_BIN" >"$APP_LOG" 2>&1 &
    else
        "$TEMPOLUMEN_BIN" >"$APP_LOG" 2>&1 &
    fi
    APP_PID=$!
    if ! e2e_wait_window "$DIALOG_TITLE" 60 >/dev/null; then
        e2e_fail "$name: the about dialog comes up"
        return
    fi
    t1=$(date +%s%N)
    STARTED_MS=$(((t1 - t0) / 1000000))
    e2e_log "   $name: the dialog is on the screen after $STARTED_MS ms"
    xdotool key Return
    e2e_wait_window "$STRIP_TITLE" 10 >/dev/null || e2e_fail "$name: the strip comes up"
    xdotool key F12
    e2e_dismiss_dialog
    t0=$(date +%s%N)
    e2e_wait_exit 20
    e2e_expect_exit_code "$name: the program ends with code" 0
    e2e_expect_between "$name: and ends at once (ms)" $((($(date +%s%N) - t0) / 1000000)) 0 5000
    if [[ -n "$TRACE" ]]; then
        e2e_expect_eq "$name: programs run" "$(grep -c 'execve(' "$trace")" 1
        # Threads share the process's memory; a new process would not.
        e2e_expect_eq "$name: processes started" \
            "$(grep -E '(clone3?|v?fork)\(' "$trace" | grep -v resumed | grep -vc CLONE_THREAD)" 0
        e2e_expect_eq "$name: folders made" "$(grep -E 'mkdir(at)?\(' "$trace" | grep -c '= 0$')" 0
    fi
    e2e_check "$name: nothing on standard error" test ! -s "$APP_LOG"
}

e2e_step "no session bus, no runtime folder"
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
export QT_ACCESSIBILITY=1 TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"
run_once bare
bare_ms=$STARTED_MS
e2e_expect_eq "nothing new in TMPDIR" "$(ls -A "$TMPDIR")" ""

e2e_step "a runtime folder named that is not there"
export XDG_RUNTIME_DIR="$E2E_TMP/gone"
run_once "runtime folder gone"
e2e_check "it stays gone" test ! -e "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR="$E2E_TMP/run"
unset TMPDIR

e2e_step "a session bus address that would launch one"
export DBUS_SESSION_BUS_ADDRESS="autolaunch:"
run_once autolaunch

e2e_step "a session bus that takes the connection and never answers"
bus_start_mute "$E2E_TMP/mute-bus" || e2e_fatal "the mute bus listens"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/mute-bus"
run_once "mute bus"
# Under the check's own 5 s deadline, with room for its 0.6 s wait on a silent bus: a check that
# waited its whole deadline (or Qt, 25 s a call) fails here.
e2e_expect_between "the dialog with a mute bus (ms; $bare_ms without a bus)" "${STARTED_MS:-x}" 0 \
    $((bare_ms + 4000))
bus_stop

e2e_step "a session bus that answers: used for assistive technology only"
bus_start_session "$E2E_TMP/bus" || e2e_fatal "a private session bus starts"
bus_start_accessibility
export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS
dbus-monitor --session >"$E2E_TMP/monitor.log" 2>&1 &
monitor=$!
sleep 0.5
# The connections there before the program (the launcher's, the registry's that a reader
# starts, the monitor's) are not its.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' || true
before=$(bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.ListNames |
    grep -Eo '":[0-9.]+"' | tr -d '"' | tr '\n' ' ')
run_once "session bus"
kill "$monitor" 2>/dev/null
wait "$monitor" 2>/dev/null
called=$(grep -E '^method call' "$E2E_TMP/monitor.log" |
    awk -v before=" $before " '{
        sender = ""; dest = ""
        for (i = 1; i <= NF; i++) {
            if ($i ~ /^sender=/) sender = substr($i, 8)
            if ($i ~ /^destination=/) dest = substr($i, 13)
        }
        if (index(before, " " sender " ") == 0) print dest
    }' | sort -u | tr '\n' ' ')
e2e_log "   the program called: $called"
e2e_check "only the bus itself and the accessibility launcher" \
    test -z "$(tr ' ' '\n' <<<"$called" | grep -Ev '^(org\.freedesktop\.DBus|org\.a11y\.Bus|)$')"
bus_stop
e2e_finish
