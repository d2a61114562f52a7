#!/usr/bin/env bash
# The tempo from the keyboard and the arrow buttons: Down/Up on the arrows, Ctrl+X/Ctrl+Y on the
# strip, 20 BPM a step; the beat follows and the readout shows it.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin tempo_keys
e2e_start_x
e2e_start_to_strip

readout_120=$(e2e_readout)
[[ -n "$readout_120" ]] || e2e_fatal "the readout can be read"

e2e_step "Down three times: 120 -> 60 BPM"
xdotool key --delay 80 Down Down Down
e2e_sync # all three handled and the readout painted
e2e_expect_new_readout "the readout changes after Down x3" "$readout_120"
readout_60=$READOUT
e2e_watch_lamps 4300 "$E2E_TMP/at60.txt"
e2e_check_chase "at 60 BPM" "$E2E_TMP/at60.txt" +1 800 1300 "$RED" 3

e2e_step "Up three times: back to 120 BPM"
xdotool key --delay 80 Up Up Up
e2e_check "the readout shows 120 again" e2e_wait_readout_equal "$readout_120"
e2e_watch_lamps 2800 "$E2E_TMP/back120.txt"
e2e_check_chase "back at 120 BPM" "$E2E_TMP/back120.txt" +1 400 700 "$RED" 4

e2e_step "Ctrl+X slows down a step, Ctrl+Y speeds up a step"
xdotool key ctrl+x
e2e_expect_new_readout "the readout changes after Ctrl+X" "$readout_120"
readout_100=$READOUT
[[ "$readout_100" == "$readout_60" ]] && e2e_fail "Ctrl+X once shows the same readout as Down x3"
xdotool key ctrl+y
e2e_check "Ctrl+Y brings the readout back to 120" e2e_wait_readout_equal "$readout_120"
xdotool key ctrl+y
e2e_expect_new_readout "the readout changes after Ctrl+Y" "$readout_120"
readout_140=$READOUT
[[ "$readout_140" == "$readout_100" ]] && e2e_fail "Ctrl+Y from 120 shows the same readout as Ctrl+X"
xdotool key ctrl+x
e2e_check "Ctrl+X brings the readout back to 120" e2e_wait_readout_equal "$readout_120"

e2e_step "Ctrl+X three times: the beat follows the keys too"
xdotool key --delay 80 ctrl+x ctrl+x ctrl+x
e2e_sync
if e2e_wait_readout_change "$readout_120" >/dev/null; then
    e2e_check "the readout shows the same 60 as after Down x3" e2e_wait_readout_equal "$readout_60"
else
    e2e_fail "the readout changes after Ctrl+X x3"
fi
e2e_watch_lamps 4300 "$E2E_TMP/ctrl60.txt"
e2e_check_chase "at 60 BPM after Ctrl+X x3" "$E2E_TMP/ctrl60.txt" +1 800 1300 "$RED" 3
xdotool key --delay 80 ctrl+y ctrl+y ctrl+y
e2e_check "Ctrl+Y x3 brings the readout back to 120" e2e_wait_readout_equal "$readout_120"

e2e_step "the arrow buttons step the tempo when clicked"
# The arrows fill the client area's left edge: the up arrow its upper half, the down arrow its
# lower half.
arrow_x=$((CLIENT_X + 12))
xdotool mousemove "$arrow_x" $((CLIENT_Y + 108)) click 1
e2e_expect_new_readout "a click on the down arrow changes the readout" "$readout_120"
e2e_expect_eq "the readout after the click is that of 100 BPM (as after Ctrl+X)" "$READOUT" "$readout_100"
xdotool mousemove "$arrow_x" $((CLIENT_Y + 36)) click 1
e2e_check "a click on the up arrow brings the readout back to 120" e2e_wait_readout_equal "$readout_120"

e2e_finish
