#!/usr/bin/env bash
# Moving the windows with the real pointer, on one desktop: a drag of the strip's caption bar and
# of the dialog's moves the window by the pointer's way, wherever in the bar it was pressed; the
# system-menu box's Move (a click on the box, m) lets the window follow the pointer until the
# next click, on a manager that makes it its own keyboard move (and may first warp the pointer)
# and on one that leaves the window to move itself. After each, the box still opens its menu.
# MOVES_WM is the window manager (e2e_start_wm's names; empty for none).
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin "window_moves_${MOVES_WM:-none}"
if [[ -n "${MOVES_WM:-}" ]]; then
    e2e_start_x --wm="$MOVES_WM"
else
    e2e_start_x
fi
e2e_start_to_strip

# shifted ID DX DY: "X Y W H" of the window moved by DX,DY from where it is now.
shifted() {
    local x y w h
    read -r x y w h <<<"$(e2e_geometry "$1")"
    echo "$((x + $2)) $((y + $3)) $w $h"
}

# The program's menu on the screen: one of its pop-ups (a manager has pop-ups of its own: its
# frames, its bar, a window off the screen).
menu_shown() {
    local id
    for id in $(e2e_visible_popups); do
        [[ "$(xprop -id "$id" WM_CLASS 2>/dev/null)" == *'"tempolumen"'* ]] && return 0
    done
    return 1
}
no_menu_shown() { ! menu_shown; }

pointer_still() {
    local before
    before=$(e2e_pointer)
    sleep 0.1
    [[ "$(e2e_pointer)" == "$before" ]]
}

# drag WHAT ID PRESS_X PRESS_Y DX DY [BY_X BY_Y]: presses the first button at that point of the
# window, moves the pointer by DX,DY (by way of BY_X,BY_Y where given) and lets go; the window
# ends moved by DX,DY.
drag() {
    local what=$1 id=$2 px=$3 py=$4 dx=$5 dy=$6 want x y
    want=$(shifted "$id" "$dx" "$dy")
    read -r x y _ <<<"$(e2e_geometry "$id")"
    xdotool mousemove $((x + px)) $((y + py)) mousedown 1
    e2e_sync "$id"
    if (($# > 6)); then
        xdotool mousemove $((x + px + $7)) $((y + py + $8))
    else
        xdotool mousemove $((x + px + dx / 2)) $((y + py + dy / 2))
    fi
    e2e_sync "$id"
    xdotool mousemove $((x + px + dx)) $((y + py + dy))
    e2e_sync "$id"
    xdotool mouseup 1
    if e2e_wait_geometry "$id" "$want"; then
        e2e_pass "$what: moved by $dx,$dy to $want"
    else
        e2e_fail "$what: at $(e2e_geometry "$id"), expected $want"
    fi
}

# box_opens_menu WHAT ID: a click on the window's system-menu box opens its menu; Escape closes it.
box_opens_menu() {
    local x y
    read -r x y _ <<<"$(e2e_geometry "$2")"
    xdotool mousemove $((x + 10)) $((y + 10)) click 1
    e2e_check "$1: the system-menu box opens its menu" e2e_wait_for 10 menu_shown
    xdotool key Escape
    e2e_check "$1: Escape closes it" e2e_wait_for 10 no_menu_shown
}

# menu_move WHAT ID DX DY: the box's Move, the pointer moved by DX,DY from where the move left
# it, a click; the window ends moved by DX,DY.
menu_move() {
    local what=$1 id=$2 dx=$3 dy=$4 start want x y i px py
    start=$(e2e_geometry "$id")
    want=$(shifted "$id" "$dx" "$dy")
    read -r x y _ <<<"$start"
    xdotool mousemove $((x + 10)) $((y + 10)) click 1
    e2e_wait_for 10 menu_shown || e2e_fatal "$what: the system-menu box opens its menu"
    xdotool key m
    e2e_wait_for 10 no_menu_shown || e2e_fatal "$what: m chooses Move"
    e2e_sync "$id"
    # A manager's keyboard move may warp the pointer first (to the window's middle); the way
    # counts from where it rests. Nudged a pixel at a time until the window follows: the move is
    # under way then, whoever makes it.
    e2e_wait_for 5 pointer_still
    read -r px py <<<"$(e2e_pointer)"
    for ((i = 1; i <= 40; i++)); do
        xdotool mousemove $((px + i)) $((py + i))
        e2e_wait_for 0.2 test "$(e2e_geometry "$id")" != "$start" && break
    done
    if [[ "$(e2e_geometry "$id")" == "$start" ]]; then
        e2e_fail "$what: the window follows the pointer after Move"
        return
    fi
    xdotool mousemove $((px + dx / 2)) $((py + dy / 2))
    xdotool mousemove $((px + dx)) $((py + dy))
    e2e_wait_geometry "$id" "$want" && xdotool click 1
    e2e_sync "$id"
    # The click ends the move: a pointer move after it leaves the window where it is.
    xdotool mousemove_relative 7 7
    e2e_sync "$id"
    if [[ "$(e2e_geometry "$id")" == "$want" ]]; then
        e2e_pass "$what: moved by $dx,$dy to $want, and stays after the click"
    else
        e2e_fail "$what: at $(e2e_geometry "$id"), expected $want"
    fi
}

e2e_step "the strip's caption bar"
# Pressed at 600,284 on a strip at 0,274 and moved by 20,16. A manager holds a window that it
# moves at the screen's edge for its first pixels past it (its edge resistance; the strip is as
# wide as the screen): the pointer goes farther first and comes back. Icewm holds it while it is
# less than 32 pixels past: there the strip goes 40 pixels right.
dx=20
[[ "${MOVES_WM:-}" == icewm ]] && dx=40
drag "a drag of the strip's caption" "$STRIP_ID" 600 10 "$dx" 16 $((dx + 40)) 16
drag "a second drag, from the caption's far end, back" "$STRIP_ID" $((1000 - dx)) 5 "-$dx" -16
box_opens_menu "after the drags, the strip's" "$STRIP_ID"

e2e_step "the strip's system-menu box: Move"
menu_move "the strip's Move" "$STRIP_ID" 50 30
box_opens_menu "after the Move, the strip's" "$STRIP_ID"

e2e_step "the about dialog"
xdotool key F10
dialog=$(e2e_wait_window "$DIALOG_TITLE") || e2e_fatal "F10 shows the about dialog"
e2e_wait_focus "$dialog" || e2e_fail "the dialog has the keyboard"
drag "a drag of the dialog's caption" "$dialog" 150 10 40 26
menu_move "the dialog's Move" "$dialog" -30 20
box_opens_menu "after its moves, the dialog's" "$dialog"
xdotool key Return
e2e_check "Return takes the dialog away" e2e_wait_no_window "$DIALOG_TITLE"

e2e_finish
