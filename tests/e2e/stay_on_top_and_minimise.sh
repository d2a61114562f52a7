#!/usr/bin/env bash
# F8 (stay on top) and F9 (minimise) under a window manager. Switching stay-on-top takes the strip
# off the screen, shows the about dialog and brings the strip back with the new state, in the
# same place and with the same tempo; F9 minimises and the program keeps running.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin stay_on_top_and_minimise
e2e_start_x --wm
e2e_start_to_strip
e2e_expect_eq "under the window manager the strip is at its place (x y w h)" "$(e2e_geometry "$STRIP_ID")" \
    "$STRIP_X $STRIP_Y $STRIP_W $STRIP_H"

net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^_NET_WM_STATE(ATOM) = //p'; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
has_above() { [[ "$(net_wm_state "$1")" == *_NET_WM_STATE_ABOVE* ]]; }
lacks_above() { ! has_above "$1"; }
is_minimised() { [[ "$(wm_state "$1")" == Iconic || "$(net_wm_state "$1")" == *_NET_WM_STATE_HIDDEN* ]]; }
is_restored() { [[ "$(wm_state "$1")" == Normal ]] && e2e_is_viewable "$1"; }

# Slower than at start-up, so that "the same tempo" means something.
readout_120=$(e2e_readout)
xdotool key ctrl+x
e2e_expect_new_readout "Ctrl+X: the readout changes (100 BPM)" "$readout_120"
readout_100=$READOUT

# toggle_on_top WANTED: F8 and the round trip through the dialog; WANTED is has_above/lacks_above.
toggle_on_top() {
    local wanted=$1 i polls dialog="" strip_with_dialog=no
    e2e_step "F8: the strip leaves, the dialog shows, the strip returns ($wanted)"
    xdotool key F8
    for ((i = 0, polls = $(e2e_polls 20); i < polls; i++)); do
        dialog=$(e2e_visible_windows "$DIALOG_TITLE" | head -n1)
        if [[ -n "$dialog" ]]; then
            e2e_window_shown "$STRIP_TITLE" && strip_with_dialog=yes
            break
        fi
        sleep 0.05
    done
    [[ -n "$dialog" ]] || e2e_fatal "the about dialog shows after F8"
    e2e_pass "the about dialog shows"
    e2e_wait_focus "$dialog" 10 || e2e_fail "the dialog has the keyboard"
    e2e_sync "$dialog"
    e2e_window_shown "$STRIP_TITLE" && strip_with_dialog=yes
    e2e_expect_eq "the strip is off the screen while the dialog is up" "$strip_with_dialog" no
    xdotool key Return
    e2e_check "Return takes the dialog away" e2e_wait_no_window "$DIALOG_TITLE" 10
    STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip returns after OK"
    e2e_pass "the strip returns"
    if e2e_wait_for 5 "$wanted" "$STRIP_ID"; then
        e2e_pass "_NET_WM_STATE: '$(net_wm_state "$STRIP_ID")'"
    else
        e2e_fail "$wanted: _NET_WM_STATE is '$(net_wm_state "$STRIP_ID")'"
    fi
    e2e_expect_eq "same place and size (x y w h)" "$(e2e_geometry "$STRIP_ID")" \
        "$STRIP_X $STRIP_Y $STRIP_W $STRIP_H"
    e2e_expect_eq "same tempo on the readout (100)" "$(e2e_readout)" "$readout_100"
    e2e_watch_lamps 2000 "$E2E_TMP/after-f8.txt"
    e2e_check_chase "the lamps go on" "$E2E_TMP/after-f8.txt" +1 480 850 "$RED" 2
}

toggle_on_top has_above
toggle_on_top lacks_above

# minimise: F9 and what follows it.
minimise() {
    xdotool key F9
    if e2e_wait_for 10 is_minimised "$STRIP_ID"; then
        e2e_pass "F9 minimises the strip (WM_STATE $(wm_state "$STRIP_ID"), _NET_WM_STATE '$(net_wm_state "$STRIP_ID")')"
    else
        e2e_fail "F9 minimises the strip: WM_STATE '$(wm_state "$STRIP_ID")', _NET_WM_STATE '$(net_wm_state "$STRIP_ID")'"
    fi
    e2e_check "the program keeps running while minimised" e2e_sync
    e2e_check "no dialog comes with it" e2e_wait_no_window "$DIALOG_TITLE" 1
}

e2e_step "F9 minimises; restored, F9 minimises again"
minimise
xdotool windowactivate "$STRIP_ID" 2>/dev/null
if e2e_wait_for 10 is_restored "$STRIP_ID"; then
    e2e_pass "activated, the strip is back on the screen"
else
    e2e_fatal "the strip comes back when activated: WM_STATE '$(wm_state "$STRIP_ID")'"
fi
e2e_expect_eq "same place and size (x y w h)" "$(e2e_geometry "$STRIP_ID")" \
    "$STRIP_X $STRIP_Y $STRIP_W $STRIP_H"
e2e_watch_lamps 2000 "$E2E_TMP/restored.txt"
e2e_check_chase "the lamps go on" "$E2E_TMP/restored.txt" +1 480 850 "$RED" 2
minimise

e2e_finish
