#!/usr/bin/env bash
# Close requests from outside while the strip's own close is still waiting for its about dialog:
# each is refused with the error box (the dialog cannot be shown twice), the strip stays, and
# OK on the dialog then ends the program with code 0. Straight WM_DELETE_WINDOW messages with no
# window manager, and _NET_CLOSE_WINDOW through openbox (a taskbar's Close, wmctrl -c).
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin close_requests

readonly BOX_TITLE='^Tempolumen$'

# close_request [--wm]: one request for the strip, as another program would send it.
close_request() { "$XPROBE_BIN" close "$@" "$STRIP_ID"; }

strip_stays() { xwininfo -id "$STRIP_ID" >/dev/null 2>&1 && e2e_is_viewable "$STRIP_ID"; }

# refused WHAT [--wm]: a request now brings the error box; the strip and the dialog stay.
refused() {
    local what=$1
    shift
    close_request "$@" || e2e_fail "$what: the request was sent"
    if e2e_wait_window "$BOX_TITLE" 10 >/dev/null; then
        e2e_pass "$what: the error box reports the refusal"
    else
        e2e_fail "$what: the error box reports the refusal"
    fi
    e2e_sync
    e2e_check "$what: the strip is still on the screen" strip_stays
    e2e_check "$what: the about dialog is still up" e2e_window_shown "$DIALOG_TITLE"
    e2e_check "$what: the program goes on" e2e_program_running
}

dialog_has_focus() {
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$(e2e_visible_windows "$DIALOG_TITLE" | head -n1)" ]]
}

# dismiss_box WHAT: OK on the error box (it has the focus); the focus goes back to the dialog.
dismiss_box() {
    xdotool key Return
    e2e_check "$1: Return takes the error box away" e2e_wait_no_window "$BOX_TITLE" 10
    e2e_check "$1: the about dialog has the focus again" e2e_wait_for 10 dialog_has_focus
}

# run_case WHAT [--wm]
run_case() {
    local what=$1
    shift
    e2e_start_to_strip
    close_request "$@" || e2e_fail "$what: the first request was sent"
    e2e_wait_window "$DIALOG_TITLE" 20 >/dev/null || e2e_fatal "$what: the first request shows the about dialog"
    e2e_pass "$what: the first request shows the about dialog"

    refused "$what, second request" "$@"
    # One more while the error box is up: the box blocks it, nothing changes.
    close_request "$@"
    e2e_sync
    e2e_check "$what, request while the error box is up: the strip is still on the screen" strip_stays
    e2e_check "$what, request while the error box is up: the program goes on" e2e_program_running
    dismiss_box "$what"
    e2e_check "$what: the dialog is still up after the box" e2e_window_shown "$DIALOG_TITLE"
    refused "$what, third request" "$@"
    dismiss_box "$what"

    xdotool key Return
    e2e_wait_exit 20
    e2e_expect_exit_code "$what: OK on the dialog ends the program with code" 0
}

e2e_step "WM_DELETE_WINDOW, no window manager"
e2e_start_x
run_case "WM_DELETE_WINDOW"
e2e_stop_pid "$XVFB_PID"
XVFB_PID=""

e2e_step "_NET_CLOSE_WINDOW through openbox"
e2e_start_x --wm
run_case "_NET_CLOSE_WINDOW" --wm
e2e_finish
