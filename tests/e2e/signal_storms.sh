#!/usr/bin/env bash
# Termination signals in numbers and at awkward moments: whatever comes after the program has
# set up its handlers, it ends with exit code 0 once its loop runs, never by the signal and never
# stuck. A flood while the X server is stopped (the loop cannot run, the signals pile up), and a
# second signal during the teardown that the first one started.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin signal_storms
e2e_start_x

# The program's CPU time so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat" 2>/dev/null; }
# True once the program has ended, or has used no CPU over the last three looks (it is waiting
# for the stopped server): it has done with the signals what it can.
IDLE_LOOKS=0 LAST_TICKS=""
gone_or_idle() {
    e2e_program_running || return 0
    local ticks
    ticks=$(cpu_ticks)
    if [[ "$ticks" == "$LAST_TICKS" ]]; then IDLE_LOOKS=$((IDLE_LOOKS + 1)); else IDLE_LOOKS=0; fi
    LAST_TICKS=$ticks
    ((IDLE_LOOKS >= 3))
}

e2e_step "300 SIGTERMs 1 ms apart while the X server is stopped"
e2e_start_to_strip
kill -STOP "$XVFB_PID"
for ((i = 0; i < 300; i++)); do
    kill -TERM "$APP_PID" 2>/dev/null
    sleep 0.001 # the storm's spacing, not a wait
done
e2e_wait_for 10 gone_or_idle || e2e_fail "with the server stopped the program comes to rest"
kill -CONT "$XVFB_PID"
e2e_wait_exit 10
e2e_expect_exit_code "once the server runs again the program ends with code" 0

e2e_step "SIGTERM, then more signals all through the teardown it started"
for second in TERM HUP INT; do
    e2e_start_to_strip
    kill -TERM "$APP_PID"
    # As fast as they go until the process is gone, so that some land in each stage of the way
    # out.
    sent=0
    while e2e_program_running; do
        kill "-$second" "$APP_PID" 2>/dev/null && sent=$((sent + 1))
    done
    e2e_wait_exit 10
    e2e_expect_exit_code "SIGTERM, then $sent SIG$second: the program ends with code" 0
done

e2e_step "SIGPIPE, as a write to an X server that has just gone raises it"
# The broken connection is Qt's to report (exit code 1, a message); the signal's default action
# would end the program first, with 141 and no word.
e2e_start_to_strip
kill -PIPE "$APP_PID"
# The signal is delivered before the program's loop can answer the ping.
e2e_check "after a SIGPIPE the program still answers" e2e_sync
e2e_check "after a SIGPIPE the program still runs" e2e_program_running
kill -TERM "$APP_PID"
e2e_wait_exit 10
e2e_expect_exit_code "then SIGTERM ends it with code" 0

e2e_step "a burst of mixed signals while the start-up dialog is up"
e2e_start_program
e2e_wait_window "$DIALOG_TITLE" 20 >/dev/null || e2e_fatal "the start-up dialog comes on the screen"
for ((i = 0; i < 100; i++)); do
    case $((i % 3)) in
    0) kill -TERM "$APP_PID" 2>/dev/null ;;
    1) kill -HUP "$APP_PID" 2>/dev/null ;;
    2) kill -INT "$APP_PID" 2>/dev/null ;;
    esac
done
e2e_wait_exit 10
e2e_expect_exit_code "the program ends with code" 0
e2e_finish
