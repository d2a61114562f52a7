#!/usr/bin/env bash
# The screen the program is given: a colour-mapped 8-bit one (first or second screen of a
# server) cannot be painted, and the program says so and ends with code 1 at once; on 15 bits it
# draws through the painted path, and the lamps chase.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin screens_and_depths

# refused WHAT SCREENS SCREEN: the program started there ends with code 1 and one line that says
# why.
refused() {
    E2E_XVFB_SCREENS=$2 E2E_SCREEN=$3 e2e_start_x
    e2e_start_program
    e2e_wait_exit 10
    e2e_expect_exit_code "$1: the program ends within 10 s with code" 1
    local said="^tempolumen: cannot draw on the X display \"$DISPLAY\": its screen ${3:-0} has 8-bit PseudoColor pixels"
    if grep -qE "$said" "$APP_LOG"; then
        e2e_pass "$1: it says so ($(head -n1 "$APP_LOG"))"
    else
        e2e_fail "$1: a line matching '$said'"
        e2e_show_program_log
    fi
    e2e_expect_eq "$1: lines it printed" "$(wc -l <"$APP_LOG")" 1
    e2e_stop_pid "$XVFB_PID"
    XVFB_PID=""
}

e2e_step "an 8-bit PseudoColor screen"
refused "8 bits" "-screen 0 ${SCREEN_W}x${SCREEN_H}x8" ""
e2e_step "an 8-bit second screen beside a 24-bit first one"
refused "8 bits on screen 1" "-screen 0 ${SCREEN_W}x${SCREEN_H}x24 -screen 1 ${SCREEN_W}x${SCREEN_H}x8" 1

e2e_step "a 15-bit screen: painted"
E2E_XVFB_SCREENS="-screen 0 ${SCREEN_W}x${SCREEN_H}x15" e2e_start_x
e2e_start_to_strip
file="$E2E_TMP/chase.txt"
e2e_watch_lamps 2300 "$file"
e2e_check_chase "the chase at 15 bits" "$file" +1 400 700 "$RED" 3
e2e_expect_eq "warnings on standard error" "$(grep -c -i 'painter' "$APP_LOG")" 0
"$XPROBE_BIN" save "0,0,$SCREEN_W,$SCREEN_H" "$E2E_ARTIFACTS/strip-at-15.png" 2>/dev/null
e2e_finish
