#!/usr/bin/env bash
# Start-up without a usable X server: no DISPLAY, a Wayland session without Xwayland, a display
# with no server, a server that refuses the connection, and one that dies during start-up. Each
# ends with exit code 1 within a few seconds and a message that says what is wrong, never with
# Qt's abort.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin no_x_display

# run_without_x WHAT CODE PATTERN [ENV...]: runs the program with the given environment changes
# (NAME=VALUE, or -u NAME to remove one); it must end with CODE and print a line that matches
# PATTERN (an extended regex).
run_without_x() {
    local what=$1 code=$2 pattern=$3
    shift 3
    APP_RUNS=$((APP_RUNS + 1))
    APP_LOG="$E2E_TMP/program-$APP_RUNS.log"
    env "$@" "$TEMPOLUMEN_BIN" >"$APP_LOG" 2>&1 &
    APP_PID=$!
    e2e_wait_exit 10
    e2e_expect_exit_code "$what: the program ends within 10 s with code" "$code"
    if grep -qE "$pattern" "$APP_LOG"; then
        e2e_pass "$what: it says so ($(grep -m1 -E "$pattern" "$APP_LOG"))"
    else
        e2e_fail "$what: a line matching '$pattern'"
        e2e_show_program_log
    fi
}

# A display number with no server behind it.
free_display() {
    local n
    for ((n = 87; n < 200; n++)); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { echo "$n"; return; }
    done
}

e2e_step "no DISPLAY"
run_without_x "no DISPLAY" 1 '^tempolumen: cannot connect to an X display: DISPLAY is not set$' \
    -u DISPLAY -u WAYLAND_DISPLAY

e2e_step "a Wayland session without Xwayland"
run_without_x "Wayland only" 1 '^tempolumen: this program needs an X server or Xwayland' \
    -u DISPLAY WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland

e2e_step "a display with no server"
n=$(free_display)
run_without_x "no server on :$n" 1 "^tempolumen: cannot connect to the X display \":$n\"" \
    DISPLAY=":$n"

e2e_step "a server that refuses the connection"
# Xvfb that wants a cookie the program does not have.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$E2E_TMP/auth" add ":$n" . "$cookie"
Xvfb ":$n" -auth "$E2E_TMP/auth" -screen 0 640x480x24 -nolisten tcp >"$E2E_TMP/xvfb-auth.log" 2>&1 &
XVFB_PID=$!
e2e_wait_for 10 env XAUTHORITY="$E2E_TMP/auth" DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 ||
    e2e_fatal "Xvfb with access control started"
run_without_x "refused by :$n" 1 "^tempolumen: cannot connect to the X display \":$n\"" \
    DISPLAY=":$n" XAUTHORITY="$E2E_TMP/nothing"
e2e_stop_pid "$XVFB_PID"
XVFB_PID=""

e2e_step "the server dies during start-up"
# Killed at several moments of the program's start: before it connects, while Qt sets up, while
# the windows are built. Wherever it is, the program ends with code 1 and says why (in a
# sanitizer build, a crash of Qt's while it connects ends with the sanitizers' report).
for ms in 0 10 20 30 40 50 60 80 150 300; do
    e2e_start_x --to-be-killed
    APP_RUNS=$((APP_RUNS + 1))
    APP_LOG="$E2E_TMP/program-$APP_RUNS.log"
    "$TEMPOLUMEN_BIN" >"$APP_LOG" 2>&1 &
    # shellcheck disable=SC2034 # e2e_wait_exit waits for it
    APP_PID=$!
    # The moment of the kill is what this case is about, not a wait for anything.
    sleep "$(awk -v ms="$ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
    e2e_kill_x
    e2e_wait_exit 10
    # A sanitizer build reports a crash as itself, Qt's too where it trusts the replies of its
    # first round trips (exit code 134: the sanitizers' abort).
    if [[ -n "${ASAN_OPTIONS:-}" && "$APP_RC" == 134 ]] &&
        grep -q 'AddressSanitizer: SEGV' "$APP_LOG" &&
        grep -q ' in QXcbConnection::QXcbConnection' "$APP_LOG"; then
        e2e_pass "killed after $ms ms: Qt's crash while connecting, in the sanitizers' report"
        continue
    fi
    e2e_expect_exit_code "killed after $ms ms: the program ends within 10 s with code" 1
    # Ours, or Qt's or Xlib's once the connection stands.
    said='^tempolumen: (cannot connect to|lost) the X display|X11 connection broke|X connection to .* broken'
    if grep -qE "$said" "$APP_LOG"; then
        e2e_pass "killed after $ms ms: it says so ($(grep -m1 -E "$said" "$APP_LOG"))"
    else
        e2e_fail "killed after $ms ms: it says the X display is gone"
        e2e_show_program_log
    fi
done
e2e_finish
