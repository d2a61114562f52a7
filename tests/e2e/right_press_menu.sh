#!/usr/bin/env bash
# The options menu: a right press anywhere on the strip opens it at the pointer, Escape closes
# it, and the press is never taken for a tempo step; the Menu key opens it too; its items work
# from the keyboard.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin right_press_menu
e2e_start_x
e2e_start_to_strip

readout_120=$(e2e_readout)
[[ -n "$readout_120" ]] || e2e_fatal "the readout can be read"

# right_press_at WHERE X Y: the whole round trip at one place.
right_press_at() {
    local where=$1 x=$2 y=$3 popup px py rest
    e2e_step "a right press on $where ($x,$y)"
    [[ -z "$(e2e_visible_popups)" ]] || e2e_fail "no pop-up is open before the press"
    xdotool mousemove "$x" "$y"
    read -r x y <<<"$(e2e_pointer)"
    xdotool mousedown 3
    if ! popup=$(e2e_wait_popup 10); then
        e2e_fail "the menu opens (an override-redirect window comes on the screen)"
        xdotool mouseup 3
        return
    fi
    e2e_pass "the menu opens (window $popup)"
    read -r px py rest <<<"$(e2e_geometry "$popup")"
    if (( px >= x - 2 && px <= x + 2 && py >= y - 2 && py <= y + 2 )); then
        e2e_pass "its top-left corner $px,$py is at the pointer"
    else
        e2e_fail "its top-left corner is at the pointer $x,$y: it is at $px,$py"
    fi
    xdotool key Escape
    e2e_check "Escape closes it" e2e_wait_no_popup 10
    xdotool mouseup 3
    e2e_sync
    e2e_expect_eq "the tempo did not step (readout unchanged)" "$(e2e_readout)" "$readout_120"
}

right_press_at "lamp 2" "$(lamp_x 2)" "$(lamp_y 2)"
right_press_at "the caption bar" 600 $((STRIP_Y + 3 + 9))
right_press_at "the down arrow" $((CLIENT_X + 12)) $((CLIENT_Y + 108))
right_press_at "the up arrow" $((CLIENT_X + 12)) $((CLIENT_Y + 36))
right_press_at "the readout" $((CLIENT_X + 50)) $((CLIENT_Y + 38))

# The arrows hold the focus (27 x 144 here): the keyboard's Menu key opens the menu over their
# middle, once, and steps no tempo.
e2e_step "the Menu key opens it over the focused arrows"
xdotool key Menu
if popup=$(e2e_wait_popup 10); then
    e2e_pass "the menu opens (window $popup)"
    read -r px py rest <<<"$(e2e_geometry "$popup")"
    mx=$((CLIENT_X + 13)) my=$((CLIENT_Y + 71))
    if (( px >= mx - 2 && px <= mx + 2 && py >= my - 2 && py <= my + 2 )); then
        e2e_pass "its top-left corner $px,$py is at the middle of the arrows"
    else
        e2e_fail "its top-left corner is at the middle of the arrows $mx,$my: it is at $px,$py"
    fi
    e2e_sync
    e2e_expect_eq "one menu is open" "$(e2e_visible_popups | wc -l)" 1
    xdotool key Escape
    e2e_check "Escape closes it" e2e_wait_no_popup 10
    e2e_sync
    e2e_expect_eq "the tempo did not step (readout unchanged)" "$(e2e_readout)" "$readout_120"
else
    e2e_fail "the menu opens on the Menu key"
fi

e2e_step "an item chosen from the keyboard: G for Green"
xdotool mousemove "$(lamp_x 5)" "$(lamp_y 5)" mousedown 3
if e2e_wait_popup 10 >/dev/null; then
    xdotool mouseup 3 key g
    e2e_check "the menu closes on G" e2e_wait_no_popup 10
    e2e_watch_lamps 1700 "$E2E_TMP/green.txt"
    # The lamp lit when G came keeps its colour; the beats after it light green.
    mapfile -t beats < <(e2e_beats "$E2E_TMP/green.txt" | tail -n +2)
    colours=$(printf '%s\n' "${beats[@]}" | awk '{ print $3 }' | sort -u | paste -sd' ')
    if (( ${#beats[@]} >= 2 )) && [[ "$colours" == "$GREEN" ]]; then
        e2e_pass "the next ${#beats[@]} beats light $GREEN"
    else
        e2e_fail "the beats after G light $GREEN: saw ${#beats[@]} beats in '$colours'"
        e2e_dump_beats "$E2E_TMP/green.txt"
    fi
else
    xdotool mouseup 3
    e2e_fail "the menu opens on lamp 5"
fi

e2e_finish
