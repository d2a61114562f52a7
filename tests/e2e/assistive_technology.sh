#!/usr/bin/env bash
# What a screen reader meets, over AT-SPI: a private session bus with the accessibility bus
# beside it, the real program, and pyatspi as the reader. The menu's entries are menu items with
# their marks (an unmarked one says it could carry one), the dialog's pictures are named, a
# tempo set through the spin control's value is taken, and a reader listening at 3000 BPM hears
# of the lamps about once a second each, not on every beat.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
# shellcheck source=tests/e2e/private_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_bus.sh"
READER="$(dirname "${BASH_SOURCE[0]}")/atspi_reader.py"

e2e_begin assistive_technology
if ! lacking=$(bus_missing_tools); then
    e2e_log "skipped: a private accessibility bus needs $lacking"
    exit 77
fi
trap 'bus_stop; e2e_cleanup' EXIT
bus_start_session "$E2E_TMP/bus" || e2e_fatal "a private session bus starts"
bus_start_accessibility
export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS
e2e_start_x
e2e_start_program
e2e_dismiss_dialog || e2e_fatal "the strip comes up"
e2e_wait_window "$STRIP_TITLE" 10 >/dev/null || e2e_fatal "the strip is on the screen"

# reader COMMAND...: runs the reader, its checks counted here.
reader() {
    local out
    out=$(timeout 60 "$READER" "$@" 2>&1)
    local rc=$?
    printf '%s\n' "$out"
    E2E_FAILURES=$((E2E_FAILURES + $(grep -c 'FAIL' <<<"$out")))
    [[ $rc -eq 0 || $rc -eq 1 ]] || e2e_fail "the reader ran ($rc)"
}

e2e_step "the windows as the reader finds them; the dialog's pictures"
reader tree

e2e_step "the options menu, met as the focus moves into it"
timeout 60 "$READER" menu 20 >"$E2E_TMP/menu.out" 2>&1 &
menu_reader=$!
e2e_wait_for 20 grep -q listening "$E2E_TMP/menu.out" || e2e_fail "the reader listens"
xdotool mousemove $((CLIENT_X + 400)) $((CLIENT_Y + 70)) mousedown 3 mouseup 3
e2e_wait_popup 10 >/dev/null || e2e_fail "the menu opens"
xdotool key Down
wait "$menu_reader"
cat "$E2E_TMP/menu.out"
E2E_FAILURES=$((E2E_FAILURES + $(grep -c 'FAIL' "$E2E_TMP/menu.out")))
xdotool key Escape
e2e_wait_no_popup 10 || e2e_fail "Escape closes the menu"

e2e_step "setting the spin control's value"
reader set-tempo 300
reader set-tempo 3000

e2e_step "a reader listening to every event for 5 s at 3000 BPM"
xdotool key --delay 2 --repeat 150 Up # the bound, whatever the value set above did
timeout 60 "$READER" listen 5 >"$E2E_TMP/listen.out" 2>&1 &
listener=$!
e2e_wait_for 20 grep -q listening "$E2E_TMP/listen.out" || e2e_fail "the reader listens"
sleep 1
xdotool key Down # one tempo step while it listens: 2980 BPM
wait "$listener"
cat "$E2E_TMP/listen.out"
heard=$(sed -n 's/.*description=\([0-9]*\).*/\1/p' "$E2E_TMP/listen.out")
# Every beat changes two lamps: 500 a second at 3000 BPM, 1000 in 5 s when each was told.
e2e_expect_between "lamp announcements in 5 s (at most one a second per lamp)" "${heard:-x}" 1 42
values=$(sed -n 's/.*value=\([0-9]*\).*/\1/p' "$E2E_TMP/listen.out")
e2e_expect_between "the tempo step is announced" "${values:-x}" 1 10
names=$(sed -n 's/.*name=\([0-9]*\).*/\1/p' "$E2E_TMP/listen.out")
e2e_expect_between "and the readout's new text" "${names:-x}" 1 10

e2e_step "the program ends as ever"
xdotool key F12
e2e_dismiss_dialog
e2e_wait_exit 10
e2e_expect_exit_code "the program ends with code" 0
e2e_finish
