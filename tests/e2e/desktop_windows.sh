#!/usr/bin/env bash
# The two windows as a desktop sees them, on a bare X server and under a window manager: fixed
# sizes that a window manager cannot change, the dialog as a modal dialog of the program, the
# system menu's Move and Close, the focus after a Close, the old strip leaving the screen when
# stay-on-top is switched right after minimising, and a command line that changes nothing.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin desktop_windows

net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^_NET_WM_STATE(ATOM) = //p'; }
window_type() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/^.*(ATOM) = //p'; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/^.*window id # //p'; }
group_leader() { xprop -id "$1" WM_HINTS 2>/dev/null | sed -n 's/^.*group leader: //p'; }
hex() { printf '0x%x' "$1"; }
# "min WxH max WxH" from WM_NORMAL_HINTS.
size_limits() {
    xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | awk '
        /minimum size:/ { min = $(NF - 2) "x" $NF } /maximum size:/ { max = $(NF - 2) "x" $NF }
        END { print "min " min " max " max }'
}
# Left-clicks the system-menu box of the window at X Y (its outer top-left corner).
open_system_menu() { xdotool mousemove $(($1 + 10)) $(($2 + 10)) click 1; }
dialog_focus_takes_return() {
    local what=$1
    local dialog
    dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || { e2e_fail "$what: the dialog shows"; return; }
    e2e_wait_focus "$dialog" 10 || e2e_fail "$what: the dialog has the keyboard"
    xdotool key Return
    e2e_check "$what: Return on the focused OK button takes the dialog away" \
        e2e_wait_no_window "$DIALOG_TITLE" 10
}
# The dialog's modal-dialog hints while it is up; OWNER is the window it must be transient for.
check_dialog_hints() {
    local what=$1 dialog=$2 owner=$3
    e2e_check "$what: typed as a dialog" grep -q '^_NET_WM_WINDOW_TYPE_DIALOG' <<<"$(window_type "$dialog")"
    e2e_check "$what: in the modal state" grep -q _NET_WM_STATE_MODAL <<<"$(net_wm_state "$dialog")"
    e2e_expect_eq "$what: transient for" "$(transient_for "$dialog")" "$owner"
}

e2e_step "a bare X server; the program started with Qt's options on its command line"
e2e_start_x
e2e_start_program -reverse -geometry 300x200+50+50 -platform offscreen -stylesheet "$E2E_TMP/none.qss"
dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "the about dialog shows on the X server"
read -r dialog_x dialog_y <<<"$(e2e_centred_place "$dialog")"
e2e_expect_eq "the dialog keeps its size and place, centred (x y w h)" "$(e2e_geometry "$dialog")" \
    "$dialog_x $dialog_y $DIALOG_W $DIALOG_H"
check_dialog_hints "at start-up" "$dialog" "$(group_leader "$dialog")"
xdotool key Return
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip shows after OK"
e2e_expect_eq "the strip keeps its size and place (x y w h)" "$(e2e_geometry "$STRIP_ID")" \
    "$STRIP_X $STRIP_Y $STRIP_W $STRIP_H"
# Not mirrored: the arrow buttons' face at the left edge, the strip's black at the right.
read -r left right <<<"$(e2e_pixels "$((CLIENT_X + 8)),$((CLIENT_Y + 30))" \
    "$((CLIENT_X + 1024 - 6 - 8)),$((CLIENT_Y + 30))")"
e2e_check "the arrow buttons stay at the left edge ($left at the left, $right at the right)" \
    test "$left" != "$DARK" -a "$right" == "$DARK"

e2e_step "F10 over the strip: the dialog is transient for the strip"
xdotool key F10
dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "F10 shows the dialog"
check_dialog_hints "from F10" "$dialog" "$(hex "$STRIP_ID")"

e2e_step "the dialog's system menu: Move without a window manager"
read -r x y _ <<<"$(e2e_geometry "$dialog")"
open_system_menu "$x" "$y"
e2e_wait_popup 5 >/dev/null || e2e_fatal "the system menu opens"
xdotool key Down Return
e2e_wait_no_popup 5
# The dialog keeps the pointer 10,10 from its corner, where the menu was opened.
xdotool mousemove 500 300
e2e_wait_geometry "$dialog" "490 290 $DIALOG_W $DIALOG_H" 5
xdotool mousemove 520 320
e2e_check "the dialog followed the pointer" e2e_wait_geometry "$dialog" "510 310 $DIALOG_W $DIALOG_H" 5
xdotool click 1
e2e_sync "$dialog"

e2e_step "the dialog's system menu: Close, then every later showing has OK focused"
open_system_menu 510 310
e2e_wait_popup 5 >/dev/null || e2e_fatal "the system menu opens"
xdotool key Down Down Return
e2e_check "Close takes the dialog away" e2e_wait_no_window "$DIALOG_TITLE" 10
xdotool mousemove $(($(lamp_x 6) + 64)) "$(lamp_y 6)"
xdotool key F10
dialog_focus_takes_return "F10 again"

e2e_step "F9 then F8 at once: the old strip leaves the screen while the dialog is up"
xdotool key F9 F8
dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "F8 shows the dialog"
e2e_wait_focus "$dialog" 10
e2e_sync "$dialog"
e2e_check "no strip on the screen with the dialog" test -z "$(e2e_visible_windows "$STRIP_TITLE")"
dialog_focus_takes_return "the stay-on-top switch"
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip comes back after OK"
e2e_expect_eq "the strip is back at its place (x y w h)" "$(e2e_geometry "$STRIP_ID")" \
    "$STRIP_X $STRIP_Y $STRIP_W $STRIP_H"

e2e_step "the strip's system menu: Move"
xdotool key alt+space
e2e_wait_popup 5 >/dev/null || e2e_fatal "Alt+Space opens the system menu"
xdotool key Down Return
e2e_wait_no_popup 5
# Alt+Space opened the menu where the pointer was; the strip keeps that offset to it.
read -r px py <<<"$(e2e_pointer)"
xdotool mousemove 300 400
xdotool mousemove 310 410
moved="$((STRIP_X + 310 - px)) $((STRIP_Y + 410 - py))"
e2e_check "the strip followed the pointer ($moved)" \
    e2e_wait_geometry "$STRIP_ID" "$moved $STRIP_W $STRIP_H" 5
xdotool click 1
xdotool mousemove 600 50
e2e_sync
e2e_expect_eq "the click ended the move (x y)" "$(e2e_geometry "$STRIP_ID" | cut -d' ' -f1,2)" "$moved"

e2e_step "closing: the dialog once more, OK focused"
xdotool key alt+F4
dialog_focus_takes_return "the closing showing"
e2e_wait_exit 20
e2e_expect_exit_code "the program ends with code" 0
e2e_stop_pid "$XVFB_PID"
XVFB_PID=""

e2e_step "under a window manager: fixed sizes, nothing fills the screen"
e2e_start_x --wm
e2e_start_program
dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "the about dialog shows"
check_dialog_hints "at start-up" "$dialog" "$(group_leader "$dialog")"
# try_to_grow WINDOW NAME X Y W H: what a window manager's user or a taskbar could ask for.
try_to_grow() {
    local id=$1 name=$2 want="$3 $4 $5 $6"
    e2e_expect_eq "$name: minimum and maximum size" "$(size_limits "$id")" "min ${5}x$6 max ${5}x$6"
    e2e_check "$name: the window manager offers no resizing or maximising" \
        bash -c "! xprop -id $id _NET_WM_ALLOWED_ACTIONS | grep -q -E 'ACTION_RESIZE|ACTION_MAXIMIZE'"
    wmctrl -i -r "$id" -b add,maximized_vert,maximized_horz
    e2e_sync "$id"
    e2e_expect_eq "$name: a maximise request leaves it as it is" "$(e2e_geometry "$id")" "$want"
    wmctrl -i -r "$id" -b add,fullscreen
    e2e_sync "$id"
    e2e_expect_eq "$name: a full-screen request leaves it as it is" "$(e2e_geometry "$id")" "$want"
    e2e_check "$name: and it is not left full screen" \
        bash -c "! xprop -id $id _NET_WM_STATE | grep -q FULLSCREEN"
    xdotool windowsize "$id" 443 412
    e2e_check "$name: a resize request leaves it as it is" e2e_wait_geometry "$id" "$want" 5
}
read -r dialog_x dialog_y <<<"$(e2e_centred_place "$dialog")"
try_to_grow "$dialog" "the dialog" "$dialog_x" "$dialog_y" "$DIALOG_W" "$DIALOG_H"
xdotool key Return
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip shows after OK"
try_to_grow "$STRIP_ID" "the strip" "$STRIP_X" "$STRIP_Y" "$STRIP_W" "$STRIP_H"
xdotool key F10
dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "F10 shows the dialog"
check_dialog_hints "from F10" "$dialog" "$(hex "$STRIP_ID")"
xdotool key Return
e2e_wait_no_window "$DIALOG_TITLE" 10

e2e_finish
