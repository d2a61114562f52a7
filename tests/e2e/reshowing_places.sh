#!/usr/bin/env bash
# Windows that come back where they were: under i3 the about dialog at the same place on each
# showing (i3 puts a window's frame where the window asked to be); under awesome (its stock
# rc.lua), with another window over the strip, the strip back at its place after each F8 (awesome
# places a new window clear of the others); under weston's Xwayland (its frame holds a 32-pixel
# shadow; it keeps a window it has shown where it puts it, a shadow further off each time, and
# puts a dialog of a shown window at a place of its own), the dialog at its first place on every
# later showing, from F10 with the strip up and from F8 without it, and the strip back at its
# place after F8. A window manager's first placement is its own; what is checked is that later
# showings keep to it. RESHOWING_WM picks the manager.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin "reshowing_places_${RESHOWING_WM:?RESHOWING_WM is not set}"

# input KEYS...: keys typed where this desktop takes its input.
input() { DISPLAY=${E2E_INPUT_DISPLAY:-$DISPLAY} xdotool key "$@"; }

# dismiss WHAT: Return takes the dialog away.
dismiss() {
    input Return
    e2e_wait_no_window "$DIALOG_TITLE" 10 || e2e_fatal "$1: Return takes the dialog away"
}

# settled ID: "X Y W H" of the window once it has handled what it was sent (it answers pings).
settled() {
    e2e_sync "$1" >/dev/null 2>&1
    e2e_geometry "$1"
}

# strip_back WHAT PLACE: the strip comes back after the dialog and stands at PLACE.
strip_back() {
    STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "$1: the strip comes back"
    if e2e_wait_geometry "$STRIP_ID" "$2" 5; then
        e2e_pass "$1: the strip back at $2"
    else
        e2e_fail "$1: the strip at $(e2e_geometry "$STRIP_ID"), expected $2"
    fi
}

# dialog_back WHAT: the dialog (DIALOG_ID) comes and stands at DIALOG_PLACE, also once the
# program has answered (a manager's own placement comes after the window is on the screen).
dialog_back() {
    DIALOG_ID=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "$1: the dialog comes"
    if e2e_wait_geometry "$DIALOG_ID" "$DIALOG_PLACE" 5 &&
        [[ "$(settled "$DIALOG_ID")" == "$DIALOG_PLACE" ]]; then
        e2e_pass "$1: the dialog at its first place, $DIALOG_PLACE"
    else
        e2e_fail "$1: the dialog at $(e2e_geometry "$DIALOG_ID"), the first at $DIALOG_PLACE"
    fi
}

# dialog_of_strip: the dialog is transient for the strip.
dialog_of_strip() {
    [[ "$(xprop -id "$DIALOG_ID" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/^.*window id # //p')" == \
        "$(printf '0x%x' "$STRIP_ID")" ]]
}

# to_strip: start-up to the shown strip; STRIP_ID and STRIP_PLACE, where the manager put it,
# and DIALOG_PLACE, where it put the dialog at start-up.
to_strip() {
    local dialog
    e2e_start_program
    dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "start-up: the about dialog comes"
    DIALOG_PLACE=$(settled "$dialog")
    e2e_log "   the dialog: $DIALOG_PLACE"
    dismiss "start-up"
    STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip comes after OK"
    STRIP_PLACE=$(settled "$STRIP_ID")
    e2e_log "   the strip: $STRIP_PLACE"
}

case $RESHOWING_WM in
    i3)
        e2e_start_x --wm=i3
        to_strip
        e2e_step "F10 three times: the dialog at the same place each time"
        first=""
        for showing in 1 2 3; do
            input F10
            dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "F10 $showing: the dialog comes"
            if [[ -z "$first" ]]; then
                first=$(settled "$dialog")
                e2e_log "   showing 1: $first"
            elif e2e_wait_geometry "$dialog" "$first" 5; then
                e2e_pass "showing $showing at the place of the first: $first"
            else
                e2e_fail "showing $showing at $(e2e_geometry "$dialog"), the first at $first"
            fi
            dismiss "F10 $showing"
        done
        ;;
    awesome)
        e2e_start_x
        e2e_start_awesome
        to_strip
        # A normal window over the strip: awesome places a new one clear of it, so it is moved
        # there once it is shown.
        xmessage -geometry 400x120+100+100 -title 'a normal window' 'a normal window' &
        other=$(e2e_wait_window '^a normal window$' 10) || e2e_fatal "the normal window shows"
        read -r sx sy _ _ <<<"$STRIP_PLACE"
        xdotool windowmove "$other" $((sx + 100)) $((sy + 20))
        e2e_wait_for 5 test "$(e2e_geometry "$other" | awk '{ print $2 }')" -lt $((sy + 160)) ||
            e2e_fatal "the normal window over the strip"
        e2e_step "F8 three times with another window over the strip"
        for switch in 1 2 3; do
            xdotool windowactivate "$STRIP_ID" 2>/dev/null
            e2e_wait_focus "$STRIP_ID" 5 || e2e_fail "F8 $switch: the strip has the keyboard"
            input F8
            e2e_wait_window "$DIALOG_TITLE" 20 >/dev/null || e2e_fatal "F8 $switch: the dialog comes"
            dismiss "F8 $switch"
            strip_back "F8 $switch" "$STRIP_PLACE"
        done
        ;;
    weston)
        e2e_start_x
        e2e_start_weston
        # Keys go to weston's window on the Xvfb, under the pointer.
        DISPLAY=$E2E_INPUT_DISPLAY xdotool mousemove $((ROOT_W / 2)) $((ROOT_H - 20))
        to_strip
        e2e_step "F10 twice: the dialog on its 2nd and 3rd showing where it was at start-up"
        for showing in 2 3; do
            # weston hands the keyboard back to the strip a while after the dialog has gone.
            e2e_wait_focus "$STRIP_ID" 10 || e2e_fail "showing $showing: the strip has the keyboard"
            input F10
            dialog_back "showing $showing (F10)"
            if e2e_wait_for 5 dialog_of_strip; then
                e2e_pass "showing $showing: a dialog of the strip"
            else
                e2e_fail "showing $showing: the dialog is not transient for the strip"
            fi
            dismiss "showing $showing"
        done
        e2e_step "F8 twice: the dialog at its place, the strip back at its place each time"
        for switch in 1 2; do
            e2e_wait_focus "$STRIP_ID" 10 || e2e_fail "F8 $switch: the strip has the keyboard"
            input F8
            dialog_back "F8 $switch"
            dismiss "F8 $switch"
            strip_back "F8 $switch" "$STRIP_PLACE"
        done
        ;;
    *) e2e_fatal "no such case: $RESHOWING_WM" ;;
esac
e2e_finish
