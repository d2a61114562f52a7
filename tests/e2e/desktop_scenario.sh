#!/usr/bin/env bash
# The walk a user takes, on one desktop: the dialog first and centred, Return, the strip at its
# place and as wide as the screen, its size kept against resizes and maximise requests from
# outside, moved with the real pointer (a drag of its caption bar, the system-menu box's Move by
# mouse and by keyboard), F8 twice with another window over it (the strip back at its place each
# time, above that window while on top), F9 and restoring, F10 (modal, above the strip, keeping
# the keyboard; its caption dragged; back where it was left at each later showing), F12, and in a
# second run the window manager's close; both end with code 0.
# SCENARIO_X_OPTIONS are e2e_start_x's options (the window manager, the depth, a second screen).
# Places are read from the windows; nothing here looks at the lamps' pixels.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin "desktop_scenario_${SCENARIO_NAME:-none}"
read -ra x_options <<<"${SCENARIO_X_OPTIONS:-}"
e2e_start_x "${x_options[@]}"

# The sizes the program gives its windows on this screen: the strip as wide as the screen with
# a client height of 89 x width / 640 + 2, the dialog's client 302 x 298, both with a 3-pixel
# frame and an 18-pixel caption bar.
strip_w=$ROOT_W
strip_h=$(( (89 * ROOT_W + 320) / 640 + 2 + 24 ))
readonly dialog_w=308 dialog_h=322
centre_x=$(( (ROOT_W - dialog_w) / 2 )) centre_y=$(( (ROOT_H - dialog_h) / 2 ))
# A window manager may put a new window's frame where the window asked to be (ICCCM gravity
# allows it): its first place may lie this much right of and below the asked one.
readonly SLACK_X=4 SLACK_Y=30

net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^_NET_WM_STATE(ATOM) = //p'; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
has_above() { [[ "$(net_wm_state "$1")" == *_NET_WM_STATE_ABOVE* ]]; }
lacks_above() { ! has_above "$1"; }
not_filling() { [[ "$(net_wm_state "$1")" != *MAXIMIZED* && "$(net_wm_state "$1")" != *FULLSCREEN* ]]; }
is_minimised() { [[ "$(wm_state "$1")" == Iconic || "$(net_wm_state "$1")" == *_NET_WM_STATE_HIDDEN* ]]; }
is_restored() { [[ "$(wm_state "$1")" == Normal ]] && e2e_is_viewable "$1"; }
dialog_id() { e2e_visible_windows "$DIALOG_TITLE" | head -n1; }

# place_near WHAT ID X Y W H: the window has exactly that size, at that place or as far off it
# as a manager's first placement may put it.
place_near() {
    local what=$1 id=$2 want_x=$3 want_y=$4 want_w=$5 want_h=$6 x y w h
    read -r x y w h <<<"$(e2e_geometry "$id")"
    if (( w == want_w && h == want_h && x >= want_x && x <= want_x + SLACK_X &&
        y >= want_y && y <= want_y + SLACK_Y )); then
        e2e_pass "$what: ${w}x${h} at $x,$y (asked for $want_x,$want_y)"
    else
        e2e_fail "$what: ${w}x${h} at $x,$y, expected ${want_w}x${want_h} at $want_x,$want_y (+$SLACK_X,+$SLACK_Y)"
    fi
}

# stacked_above UPPER LOWER: UPPER's frame is above LOWER's among the screen's windows.
stacked_above() {
    local upper lower id n=0 pu=0 pl=0
    upper=$(( $(e2e_frame "$1") )) lower=$(( $(e2e_frame "$2") ))
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        n=$((n + 1))
        (( id == upper )) && pu=$n
        (( id == lower )) && pl=$n
    done
    (( pu > 0 && pl > 0 && pu < pl )) # listed from the top down
}

# keeps_size WHAT ID: a resize and maximise and full-screen requests from outside leave the
# window as it is (it takes its own size back at once where the window system gave another).
keeps_size() {
    local what=$1 id=$2 own
    own=$(e2e_geometry "$id")
    xdotool windowsize "$id" 500 100
    e2e_check "$what: a resize to 500x100 from outside is taken back ($own)" e2e_wait_geometry "$id" "$own"
    if [[ $E2E_WM != none ]]; then
        wmctrl -i -r "$id" -b add,maximized_vert,maximized_horz
        e2e_check "$what: not maximised" e2e_wait_for 5 not_filling "$id"
        e2e_check "$what: a maximise request leaves it as it is" e2e_wait_geometry "$id" "$own"
        wmctrl -i -r "$id" -b add,fullscreen
        e2e_check "$what: not full screen" e2e_wait_for 5 not_filling "$id"
        e2e_check "$what: a full-screen request leaves it as it is" e2e_wait_geometry "$id" "$own"
    fi
}

# wait_dialog_without_strip WHAT: the dialog comes while the strip is off the screen; DIALOG_ID.
DIALOG_ID=""
wait_dialog_without_strip() {
    DIALOG_ID=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "$1: the about dialog shows"
    e2e_check "$1: the strip is off the screen while the dialog is up" \
        test -z "$(e2e_visible_windows "$STRIP_TITLE")"
    e2e_check "$1: the dialog has the keyboard" e2e_wait_focus "$DIALOG_ID" 10
}

# Where the dialog was when it was last taken away: every later showing puts it there.
DIALOG_LEFT_AT=""
dismiss() {
    local id
    id=$(dialog_id)
    [[ -n "$id" ]] && DIALOG_LEFT_AT=$(e2e_geometry "$id")
    xdotool key Return
    e2e_check "$1: Return takes the dialog away" e2e_wait_no_window "$DIALOG_TITLE" 10
}

# dialog_where_left WHAT: a showing after the first puts the dialog where it was left.
dialog_where_left() {
    [[ -n "$DIALOG_LEFT_AT" ]] || return 0
    if e2e_wait_geometry "$DIALOG_ID" "$DIALOG_LEFT_AT" 5; then
        e2e_pass "$1: the dialog is where it was left ($DIALOG_LEFT_AT)"
    else
        e2e_fail "$1: the dialog is at $(e2e_geometry "$DIALOG_ID"), expected where it was left ($DIALOG_LEFT_AT)"
    fi
}

# Moves with the real pointer. The caption bar runs along the window's top inside its 3-pixel
# frame, 18 pixels high, the system-menu box at its left end; a press on the bar moves the window
# with the pointer, and the box's menu holds Move (m) and Close.
moved_from() { [[ "$(e2e_geometry "$1")" != "$2" ]]; }

# expect_moved WHAT ID "X Y W H" DX DY: the window ends DX,DY from where it was, at its size.
expect_moved() {
    local what=$1 id=$2 x y w h want
    read -r x y w h <<<"$3"
    want="$((x + $4)) $((y + $5)) $w $h"
    if e2e_wait_geometry "$id" "$want" 5; then
        e2e_pass "$what: moved by $4,$5 ($want)"
    else
        e2e_fail "$what: at $(e2e_geometry "$id"), expected moved by $4,$5 from $x,$y ($want)"
    fi
}

# pointer_path FROM_X FROM_Y DX DY: the pointer goes DX,DY in four steps, as a hand moves it; after
# the first it waits for the window ID_MOVING to follow (a manager takes the pointer first).
ID_MOVING="" PLACE_MOVING=""
pointer_path() {
    local i
    for i in 1 2 3 4; do
        e2e_pointer_to $(($1 + $3 * i / 4)) $(($2 + $4 * i / 4))
        if ((i == 1)); then e2e_wait_for 5 moved_from "$ID_MOVING" "$PLACE_MOVING"; fi
    done
}

# drag_caption WHAT ID: a press on the caption bar 150 pixels in, a move by +20,+16, the release:
# the window moves by exactly the pointer's way, wherever on the bar it was taken.
drag_caption() {
    local what=$1 id=$2 place x y
    place=$(e2e_geometry "$id")
    read -r x y _ <<<"$place"
    ID_MOVING=$id PLACE_MOVING=$place
    e2e_pointer_to $((x + 150)) $((y + 10))
    xdotool mousedown 1
    e2e_sync "$id"
    pointer_path $((x + 150)) $((y + 10)) 20 16
    xdotool mouseup 1
    expect_moved "$what: a drag of its caption bar by +20,+16" "$id" "$place" 20 16
}

# drag_strip_caption: the same for the strip, which is as wide as the screen, so that any
# sideways move takes one of its edges past the screen's. openbox (20 pixels), icewm, metacity
# and mutter hold a window's edge at the screen's edge for a stretch of the way ("edge
# resistance"): there the strip may stay at its left edge, and moves down by exactly 16.
drag_strip_caption() {
    local place x y w h
    place=$(e2e_geometry "$STRIP_ID")
    read -r x y w h <<<"$place"
    case $E2E_WM in
        openbox | icewm | metacity | mutter)
            ID_MOVING=$STRIP_ID PLACE_MOVING=$place
            e2e_pointer_to $((x + 150)) $((y + 10))
            xdotool mousedown 1
            e2e_sync "$STRIP_ID"
            pointer_path $((x + 150)) $((y + 10)) 20 16
            xdotool mouseup 1
            if e2e_wait_geometry "$STRIP_ID" "$((x + 20)) $((y + 16)) $w $h" 2 ||
                e2e_wait_geometry "$STRIP_ID" "$x $((y + 16)) $w $h" 3; then
                e2e_pass "the strip: a drag of its caption bar by +20,+16: at $(e2e_geometry "$STRIP_ID") (its left edge may be held at the screen's)"
            else
                e2e_fail "the strip: a drag of its caption bar by +20,+16: at $(e2e_geometry "$STRIP_ID"), expected $((x + 20)),$((y + 16)) (or $x,$((y + 16)), held at the screen's edge)"
            fi ;;
        *) drag_caption "the strip" "$STRIP_ID" ;;
    esac
}

# open_system_menu_move ID: a click on the system-menu box, then m for Move.
open_system_menu_move() {
    local x y menu
    read -r x y _ <<<"$(e2e_geometry "$1")"
    POPUPS_BEFORE=$(e2e_visible_popups | tr '\n' ' ')
    e2e_pointer_to $((x + 11)) $((y + 11))
    xdotool click 1
    # A manager may still be ending the move before (kwin's keyboard move, ended by a click, can
    # take the next click too): a user clicks again.
    if ! menu=$(wait_new_popup 3); then
        e2e_log "   (no menu after a click on the system-menu box: clicking again)"
        xdotool click 1
    fi
    if [[ -n "$menu" ]] || menu=$(wait_new_popup 10); then
        xdotool key m
        e2e_check "m chooses Move and closes the menu" e2e_wait_for 10 gone_from_screen "$menu"
    else
        e2e_fail "a click on the system-menu box opens its menu"
    fi
    e2e_sync "$1"
}
gone_from_screen() { ! e2e_is_viewable "$1"; }

# wait_new_popup SECONDS: the id of a pop-up that came onto the screen now (a manager
# keeps override-redirect windows of its own on the screen, a compositor's guard window say).
POPUPS_BEFORE=""
wait_new_popup() {
    local i id
    for ((i = 0; i < $(e2e_polls "$1"); i++)); do
        for id in $(e2e_visible_popups); do
            [[ " $POPUPS_BEFORE " == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.05
    done
    return 1
}

# menu_move_by_mouse WHAT ID: Move, the pointer +50,+30, a click: the window moves by the
# pointer's way from where Move began (not by the way from its corner, nor with a jump to it).
# A manager's keyboard move may first put the pointer in the middle of the window (metacity,
# mutter, kwin and xfwm4 do); anywhere else the pointer stays where it was.
menu_move_by_mouse() {
    local what=$1 id=$2 place x y w h px py
    place=$(e2e_geometry "$id")
    read -r x y w h <<<"$place"
    open_system_menu_move "$id"
    e2e_wait_for 1 pointer_left $((x + 11)) $((y + 11))
    read -r px py <<<"$(e2e_pointer)"
    if ((px == x + 11 && py == y + 11)) || ((px == x + w / 2 && py == y + h / 2)); then
        e2e_pass "$what: after Move the pointer is at $px,$py"
    else
        e2e_fail "$what: after Move the pointer is at $px,$py, neither where it was ($((x + 11)),$((y + 11))) nor in the middle of the window"
    fi
    ID_MOVING=$id PLACE_MOVING=$place
    pointer_path "$px" "$py" 50 30
    xdotool click 1
    expect_moved "$what: the system menu's Move, the pointer +50,+30 and a click" "$id" "$place" 50 30
}
pointer_left() { [[ "$(e2e_pointer)" != "$1 $2" ]]; }

# key_moved ID "X Y W H": the window stands three steps right and two down of that place, at its
# size, for a step of one pixel or more: the keyboard's step is the mover's own (a manager's where
# it runs the move: openbox's and kwin's are 8 pixels, metacity's and mutter's 10, xfwm4's 16 and
# icewm's 1).
key_moved() {
    local x y w h nx ny nw nh
    read -r x y w h <<<"$2"
    read -r nx ny nw nh <<<"$(e2e_geometry "$1")"
    local dx=$((nx - x)) dy=$((ny - y))
    ((nw == w && nh == h && dx > 0 && dx % 3 == 0 && dy * 3 == dx * 2))
}

# menu_move_by_keyboard WHAT ID: Move, Right three times, Down twice, Return: the window moves
# three steps right and two down, and stays there when the pointer moves after Return.
menu_move_by_keyboard() {
    local what=$1 id=$2 place moved_to px py
    place=$(e2e_geometry "$id")
    open_system_menu_move "$id"
    xdotool key Right Right Right Down Down
    if e2e_wait_for 5 key_moved "$id" "$place"; then
        e2e_pass "$what: Move, Right three times and Down twice: three steps right, two down ($place to $(e2e_geometry "$id"))"
    else
        e2e_fail "$what: Move, Right three times and Down twice: from $place to $(e2e_geometry "$id"), expected three equal steps right and two down"
    fi
    xdotool key Return
    e2e_sync "$id"
    moved_to=$(e2e_geometry "$id")
    read -r px py <<<"$(e2e_pointer)"
    e2e_pointer_to $((px + 30)) $((py + 30))
    if e2e_wait_for 1 moved_from "$id" "$moved_to"; then
        e2e_fail "$what: Return ends the keyboard move (the window went on with the pointer to $(e2e_geometry "$id"))"
        xdotool click 1
    else
        e2e_pass "$what: Return ends the keyboard move"
    fi
}

# put_back ID "X Y W H": the window is moved back from outside, for the next step to start from
# its place.
put_back() {
    local x y
    read -r x y _ <<<"$2"
    xdotool windowmove "$1" "$x" "$y"
    e2e_wait_geometry "$1" "$2" 5 || e2e_fail "the window is moved back to $2 from outside: at $(e2e_geometry "$1")"
}

e2e_step "start-up: the dialog first, centred"
e2e_start_program
wait_dialog_without_strip "start-up"
place_near "the dialog" "$DIALOG_ID" "$centre_x" "$centre_y" "$dialog_w" "$dialog_h"
dismiss "start-up"
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip is on the screen after OK"
e2e_wait_for 5 e2e_is_viewable "$STRIP_ID"
place_near "the strip" "$STRIP_ID" 0 274 "$strip_w" "$strip_h"
strip_place=$(e2e_geometry "$STRIP_ID")
strip_outer=$(e2e_outer_geometry "$STRIP_ID")
e2e_log "   the strip's frame: $strip_outer"

e2e_step "the strip keeps its size"
keeps_size "the strip" "$STRIP_ID"

e2e_step "the strip moved with the pointer and the keyboard"
drag_strip_caption
put_back "$STRIP_ID" "$strip_place"
menu_move_by_mouse "the strip" "$STRIP_ID"
put_back "$STRIP_ID" "$strip_place"
menu_move_by_keyboard "the strip" "$STRIP_ID"
put_back "$STRIP_ID" "$strip_place"
strip_place=$(e2e_geometry "$STRIP_ID")
strip_outer=$(e2e_outer_geometry "$STRIP_ID")

# A normal window of another program over the strip, to stay above while on top.
read -r sx sy _ <<<"$strip_place"
xmessage -geometry 400x120+$((sx + 100))+$((sy + 20)) -title 'a normal window' 'a normal window' &
other_pid=$!
other=$(e2e_wait_window '^a normal window$' 10) || e2e_fail "the normal window shows"

# activate ID: the window becomes the active one (without a manager: it gets the keyboard).
activate() {
    if [[ $E2E_WM == none ]]; then xdotool windowfocus "$1"; else xdotool windowactivate "$1"; fi 2>/dev/null
    e2e_wait_focus "$1" 5 || e2e_fail "the window $1 gets the keyboard"
}

# near COLOUR WANTED: each channel within 8 (a 16-bit screen rounds the colours).
near() {
    local i d
    for i in 0 2 4; do
        d=$((16#${1:i:2} - 16#${2:i:2}))
        ((d <= 8 && d >= -8)) || return 1
    done
}

# strip_painted: the screen shows the strip's caption bar (active or not) where the X server has
# the strip; a compositing manager paints what it shows in its own time, so this is waited for.
strip_painted() {
    local x y colour
    read -r x y _ <<<"$(e2e_geometry "$STRIP_ID")"
    colour=$(e2e_pixels "$((x + ROOT_W - 60)),$((y + 10))")
    [[ $colour =~ ^[0-9A-Fa-f]{6}$ ]] && { near "$colour" 000080 || near "$colour" 808080; }
}

# screen_shows_strip WHAT: the screen shows the strip where the X server has it, and goes on
# showing it there once its caption bar stands still (a compositor may still be moving it).
screen_shows_strip() {
    local x y
    read -r x y _ <<<"$(e2e_geometry "$STRIP_ID")"
    if e2e_wait_for 5 strip_painted && e2e_settled_area_hash "$x,$y,$ROOT_W,24" >/dev/null &&
        strip_painted; then
        e2e_pass "$1"
    else
        e2e_fail "$1"
    fi
}

# on_top_switch WANTED: F8, the dialog, Return, the strip back at the same place.
on_top_switch() {
    local wanted=$1
    e2e_step "F8: the strip leaves, the dialog shows, the strip returns ($wanted)"
    activate "$STRIP_ID"
    xdotool key F8
    wait_dialog_without_strip "F8"
    dialog_where_left "F8"
    dismiss "F8"
    STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip returns after OK"
    e2e_wait_for 5 e2e_is_viewable "$STRIP_ID"
    # Placed by the manager, then moved back by the program where it was put off.
    if e2e_wait_geometry "$STRIP_ID" "$strip_place" 5; then
        e2e_pass "the strip is back at the same place ($strip_place)"
    else
        e2e_fail "the strip is back at the same place: $(e2e_geometry "$STRIP_ID"), expected $strip_place"
    fi
    e2e_expect_eq "its frame too" "$(e2e_outer_geometry "$STRIP_ID")" "$strip_outer"
    screen_shows_strip "the screen shows it there"
    if [[ $E2E_WM != none ]]; then
        if e2e_wait_for 5 "$wanted" "$STRIP_ID"; then
            e2e_pass "_NET_WM_STATE: '$(net_wm_state "$STRIP_ID")'"
        else
            e2e_fail "$wanted: _NET_WM_STATE is '$(net_wm_state "$STRIP_ID")'"
        fi
    fi
}

on_top_switch has_above
if [[ $E2E_WM != none && -n "$other" ]]; then
    activate "$other"
    e2e_check "on top: the strip stays above the activated normal window" \
        e2e_wait_for 5 stacked_above "$STRIP_ID" "$other"
fi
on_top_switch lacks_above
kill "$other_pid" 2>/dev/null
wait "$other_pid" 2>/dev/null

e2e_step "F9 minimises; activated, the strip comes back"
activate "$STRIP_ID"
xdotool key F9
case $E2E_WM in
    none | i3)
        # Nobody to turn it into an icon: it stays as it is.
        e2e_check "F9 without a manager that minimises: the strip stays" e2e_is_viewable "$STRIP_ID" ;;
    *)
        if e2e_wait_for 10 is_minimised "$STRIP_ID"; then
            e2e_pass "F9 minimises the strip (WM_STATE $(wm_state "$STRIP_ID"))"
        else
            e2e_fail "F9 minimises the strip: WM_STATE '$(wm_state "$STRIP_ID")', _NET_WM_STATE '$(net_wm_state "$STRIP_ID")'"
        fi
        # Restored once the screen above the strip's place is still, as a user restores it: a
        # manager may draw the minimising out (mutter shrinks the picture towards the screen's
        # corner for a quarter of a second), and mutter's stock compositor, when a window comes
        # back before that ends, goes on drawing it where the shrinking took it.
        read -r sx sy _ <<<"$strip_place"
        e2e_settled_area_hash "0,0,$ROOT_W,$((sy + strip_h))" >/dev/null
        xdotool windowactivate "$STRIP_ID" 2>/dev/null
        e2e_check "activated, the strip is back" e2e_wait_for 10 is_restored "$STRIP_ID" ;;
esac
e2e_check "same place and size ($strip_place)" e2e_wait_geometry "$STRIP_ID" "$strip_place"
screen_shows_strip "the screen shows it there"
e2e_check "no dialog comes with it" e2e_wait_no_window "$DIALOG_TITLE" 1

e2e_step "F10: the dialog, modal, above the strip, keeps the keyboard"
activate "$STRIP_ID"
xdotool key F10
DIALOG_ID=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "F10 shows the dialog"
e2e_check "the dialog has the keyboard" e2e_wait_focus "$DIALOG_ID" 10
dialog_where_left "F10"
e2e_check "the strip stays on the screen" e2e_is_viewable "$STRIP_ID"
e2e_check "the dialog is above the strip" stacked_above "$DIALOG_ID" "$STRIP_ID"
keeps_size "the dialog" "$DIALOG_ID"
icon_of() { xprop -id "$1" -notype _NET_WM_ICON 2>/dev/null | md5sum; }
e2e_expect_eq "the dialog's window icon is the strip's (the main icon's first picture)" \
    "$(icon_of "$DIALOG_ID")" "$(icon_of "$STRIP_ID")"
# Modal: a click on the strip's up arrow steps no tempo (the readout, scaled like the strip,
# stays as it was).
read -r sx sy _ <<<"$(e2e_geometry "$STRIP_ID")"
screen_shows_strip "the screen shows the strip where it stands"
cx=$((sx + 3)) cy=$((sy + 21))
readout_area="$((cx + 24 * ROOT_W / 640)),$((cy + 16 * ROOT_W / 640)),$((33 * ROOT_W / 640)),$((17 * ROOT_W / 640))"
readout=$(e2e_settled_area_hash "$readout_area")
[[ -n "$readout" ]] || e2e_fail "the readout can be read ($readout_area)"
e2e_pointer_to $((cx + 5)) $((cy + 20))
xdotool click 1
e2e_sync "$DIALOG_ID"
e2e_expect_eq "a click on the strip's up arrow steps no tempo" \
    "$(e2e_settled_area_hash "$readout_area")" "$readout"
# The keyboard given to the strip behind it (by another client, say) comes back to the dialog.
xdotool windowfocus "$STRIP_ID"
e2e_check "the keyboard given to the strip comes back to the dialog" e2e_wait_focus "$DIALOG_ID" 10
activate "$DIALOG_ID"
dismiss "F10"
e2e_check "the strip keeps its place" e2e_wait_geometry "$STRIP_ID" "$strip_place"

# show_about WHAT: F10 on the strip; DIALOG_ID, where it was left.
show_about() {
    activate "$STRIP_ID"
    xdotool key F10
    DIALOG_ID=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "$1: F10 shows the dialog"
    e2e_check "$1: the dialog has the keyboard" e2e_wait_focus "$DIALOG_ID" 10
    dialog_where_left "$1"
}

e2e_step "F10, Return, F10, Return: the dialog at the same place each time"
show_about "F10 again"
dismiss "F10 again"
show_about "F10 a third time"
dismiss "F10 a third time"

e2e_step "the dialog moved with the pointer, and shown there again"
show_about "F10"
drag_caption "the dialog" "$DIALOG_ID"
activate "$DIALOG_ID"
dismiss "the moved dialog"
show_about "F10 after the move"
dismiss "F10 after the move"
e2e_check "the strip keeps its place" e2e_wait_geometry "$STRIP_ID" "$strip_place"

e2e_step "F12: the closing dialog, then the end"
activate "$STRIP_ID"
xdotool key F12
e2e_wait_window "$DIALOG_TITLE" 20 >/dev/null || e2e_fatal "F12 shows the dialog"
dismiss "F12"
e2e_wait_exit 20
e2e_expect_exit_code "F12: the program ends with code" 0

e2e_step "the window manager's close (without one, WM_DELETE_WINDOW)"
DIALOG_LEFT_AT="" # a new run: its first showing is centred again
e2e_start_program
wait_dialog_without_strip "start-up"
dismiss "start-up"
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip is on the screen after OK"
if [[ $E2E_WM == none ]]; then
    "$XPROBE_BIN" close "$STRIP_ID"
else
    wmctrl -i -c "$STRIP_ID"
fi
e2e_wait_window "$DIALOG_TITLE" 20 >/dev/null || e2e_fatal "the close request shows the dialog"
dismiss "close"
e2e_wait_exit 20
e2e_expect_exit_code "closed from outside: the program ends with code" 0
e2e_finish
