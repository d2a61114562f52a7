#!/usr/bin/env bash
# The ways out: F12, Alt+F4 and the system menu's Close each show the about dialog first and end
# with exit code 0 after OK; SIGTERM ends at once with code 0 and no dialog, also while the
# start-up dialog is up.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin quit_paths
e2e_start_x

# quit_through_dialog WHAT: after the quit request was made, the dialog shows and the program
# waits for it; OK ends the program with code 0.
quit_through_dialog() {
    local what=$1
    local dialog
    if ! dialog=$(e2e_wait_window "$DIALOG_TITLE" 20); then
        e2e_fail "$what: the about dialog shows"
        return
    fi
    e2e_pass "$what: the about dialog shows"
    e2e_sync "$dialog" # the request is behind it, and the program answers
    e2e_check "$what: the program waits for the dialog" e2e_program_running
    e2e_check "$what: the dialog is still up" e2e_window_shown "$DIALOG_TITLE"
    xdotool key Return
    e2e_wait_exit 20
    e2e_expect_exit_code "$what: after OK the program ends with code" 0
}

# terminate_and_watch WHAT TITLE NAME: SIGTERM, then the program must end soon with code 0, and
# the window TITLE (NAME) must not come on the screen on its way out.
terminate_and_watch() {
    local what=$1 title=$2 name=$3 i polls seen=no
    kill -TERM "$APP_PID"
    for ((i = 0, polls = $(e2e_polls 10); i < polls; i++)); do
        e2e_program_running || break
        e2e_window_shown "$title" && seen=yes
        sleep 0.05
    done
    e2e_wait_exit 0
    e2e_expect_exit_code "$what: the program ended within 10 s with code" 0
    e2e_expect_eq "$what: $name was not shown on the way out" "$seen" no
}

e2e_step "F10 (About) shows the dialog and does not quit; then F12 (Quit)"
e2e_start_to_strip
xdotool key F10
if e2e_wait_window "$DIALOG_TITLE" 20 >/dev/null; then
    e2e_pass "F10: the about dialog shows"
    xdotool key Return
    e2e_check "F10: Return takes the dialog away" e2e_wait_no_window "$DIALOG_TITLE" 10
    e2e_sync
    e2e_check "F10: the program goes on" e2e_program_running
    e2e_check "F10: the strip is on the screen" e2e_window_shown "$STRIP_TITLE"
else
    e2e_fail "F10: the about dialog shows"
fi
xdotool key F12
quit_through_dialog "F12"

e2e_step "Alt+F4 on the strip, no window manager"
e2e_start_to_strip
xdotool key alt+F4
quit_through_dialog "Alt+F4"

e2e_step "Close from the system menu (the box at the caption's left)"
e2e_start_to_strip
xdotool mousemove $((STRIP_X + 3 + 9)) $((STRIP_Y + 3 + 9)) click 1
if e2e_wait_popup 10 >/dev/null; then
    e2e_pass "a click on the box opens the system menu"
    xdotool key c
    quit_through_dialog "Close"
else
    e2e_fail "a click on the box opens the system menu"
fi

e2e_step "SIGTERM while the strip runs"
e2e_start_to_strip
terminate_and_watch "SIGTERM" "$DIALOG_TITLE" "the about dialog"

e2e_step "SIGTERM while the start-up dialog is up"
e2e_start_program
if e2e_wait_window "$DIALOG_TITLE" 20 >/dev/null; then
    e2e_pass "the start-up dialog is up"
    terminate_and_watch "SIGTERM at start-up" "$STRIP_TITLE" "the strip"
else
    e2e_fail "the start-up dialog comes on the screen"
fi

e2e_finish
