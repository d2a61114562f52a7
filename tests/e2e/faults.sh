#!/usr/bin/env bash
# The X server going away under a running program: it must end promptly with a non-zero exit
# code, neither hanging nor spinning, and say so in one line, however the loss was found. A
# server that shuts down (SIGTERM) under a reparenting window manager first takes the manager's
# frames away, and the X library may see the broken connection before Qt does.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin faults
e2e_start_x --to-be-killed

e2e_step "the X server dies while the strip chases"
e2e_start_to_strip
e2e_check "a lamp lights" e2e_wait_for 5 e2e_some_lamp_lit
e2e_kill_x
started=$SECONDS
e2e_wait_exit 10
if [[ "$APP_RC" == running ]]; then
    cpu=$(awk '{ print $14 + $15 }' "/proc/$APP_PID/stat" 2>/dev/null)
    e2e_fail "the program ended within 10 s of losing its X server (still running, $cpu ticks of CPU)"
else
    e2e_pass "the program ended $((SECONDS - started)) s after losing its X server"
    if [[ "$APP_RC" != 0 ]]; then
        e2e_pass "its exit code is non-zero ($APP_RC)"
    else
        e2e_fail "its exit code is non-zero: got 0"
    fi
    if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error' "$APP_LOG"; then
        e2e_fail "no sanitizer report on the way out"
        e2e_show_program_log
    fi
fi

# says_lost_display: the program's whole output is the one line that the display is gone.
says_lost_display() {
    local lines
    lines=$(grep -vE 'AddressSanitizer|LeakSanitizer' "$APP_LOG" | grep -c .)
    if [[ "$lines" == 1 ]] && grep -qE '^tempolumen: lost the X display ":[0-9]+"$' "$APP_LOG"; then
        e2e_pass "it says so in one line ($(head -n1 "$APP_LOG"))"
    else
        e2e_fail "it says so in one line: got $lines"
        e2e_show_program_log
    fi
}

for wm in none i3 openbox; do
    e2e_step "the X server shuts down (SIGTERM) while the strip chases, window manager: $wm"
    if [[ $wm == none ]]; then
        e2e_start_x --to-be-killed
    else
        e2e_start_x --to-be-killed --wm="$wm"
    fi
    e2e_start_to_strip
    kill -TERM "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    e2e_wait_exit 10
    e2e_expect_exit_code "the program ends within 10 s with code" 1
    says_lost_display
done
e2e_finish
