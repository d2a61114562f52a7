#!/usr/bin/env bash
# What other X clients send the program's windows is not taken on trust: a synthetic
# ConfigureNotify may move the strip, never resize it (one of 16000x16000 costs no memory, one
# of 1x1 does not stop the chase); a close request to a window inside the strip (a lamp's, a
# panel's) does nothing; client messages of unknown types or protocols go without a word.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin foreign_events
e2e_start_x

rss_mb() { awk '/^VmRSS:/ { print int($2 / 1024) }' "/proc/$APP_PID/status"; }
# The window's picture on the screen differs from the hash given: it was painted anew.
repainted() { [[ "$(e2e_area_hash "$(tr ' ' , <<<"$(e2e_geometry "$1")")")" != "$2" ]]; }

e2e_step "the about dialog told it is 16000x16000"
e2e_start_program
dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "the about dialog comes up"
read -r x y w h < <(e2e_geometry "$dialog")
before=$(rss_mb)
e2e_sync "$dialog" || e2e_fatal "the dialog answers"
picture=$(e2e_area_hash "$x,$y,$w,$h")
"$XPROBE_BIN" configure "$dialog" "$x,$y,16000,16000" || e2e_fail "xprobe sends a ConfigureNotify"
e2e_check "the dialog answers after it" e2e_sync "$dialog"
# A size taken on trust would cost its memory at the next painting; the icon's animation makes one.
e2e_check "the dialog is painted anew after it" e2e_wait_for 5 repainted "$dialog" "$picture"
e2e_expect_between "memory grown (MB)" "$(($(rss_mb) - before))" -1000 64
e2e_expect_eq "the dialog's size on the server" "$(e2e_geometry "$dialog")" "$x $y $w $h"
e2e_dismiss_dialog || e2e_fatal "Return takes the dialog away"
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip is on the screen after OK"
xdotool mousemove $(($(lamp_x 6) + 64)) "$(lamp_y 6)"

# chasing WHAT: the lamps go on chasing in red, one at a time, each beat in its place.
chasing() {
    local file="$E2E_TMP/chase-$RANDOM.txt"
    e2e_watch_lamps 2300 "$file"
    e2e_check_chase "$1" "$file" +1 400 700 "$RED" 3
}

read -r x y w h < <(e2e_geometry "$STRIP_ID")
e2e_step "synthetic ConfigureNotify events that claim another size"
before=$(rss_mb)
for size in 16000,16000 1,1 16000,16000; do
    "$XPROBE_BIN" configure "$STRIP_ID" "$x,$y,$size" || e2e_fail "xprobe sends a ConfigureNotify"
    e2e_check "the strip answers after one that says ${size/,/x}" e2e_sync
    chasing "after one that says ${size/,/x}"
done
e2e_expect_eq "the strip's size on the server" "$(e2e_geometry "$STRIP_ID")" "$x $y $w $h"
grown=$(($(rss_mb) - before))
e2e_expect_between "memory grown (MB) after them" "$grown" -1000 64
# A window manager's kind: the same size at another place is taken as a move.
"$XPROBE_BIN" configure "$STRIP_ID" "$x,$((y + 10)),$w,$h" || e2e_fail "xprobe sends a move"
e2e_check "the strip answers after the move" e2e_sync
chasing "after a synthetic move"

e2e_step "close requests to the windows inside the strip"
inner=$(xwininfo -tree -id "$STRIP_ID" | awk '$1 ~ /^0x/ { print $1 }')
count=$(wc -w <<<"$inner")
((count >= 7)) || e2e_fail "the lamps are windows of their own ($count inside the strip)"
for id in $inner; do
    "$XPROBE_BIN" close "$id" || e2e_fail "xprobe sends WM_DELETE_WINDOW to $id"
done
e2e_check "the strip answers after $count requests" e2e_sync
e2e_check "the program runs on after them" e2e_program_running
file="$E2E_TMP/after-close.txt"
e2e_watch_lamps 4300 "$file"
e2e_check_chase "every lamp still chasing" "$file" +1 400 700 "$RED" 7
e2e_check "the strip is still on the screen" e2e_window_shown "$STRIP_TITLE"

e2e_step "client messages of unknown types and protocols"
"$XPROBE_BIN" message --count 1000 "$STRIP_ID" _TEMPOLUMEN_NOBODY_KNOWS ||
    e2e_fail "xprobe sends 1000 messages"
"$XPROBE_BIN" message --count 100 "$STRIP_ID" WM_PROTOCOLS _TEMPOLUMEN_NO_PROTOCOL ||
    e2e_fail "xprobe sends 100 protocol messages"
e2e_check "the strip answers after them" e2e_sync
chasing "after them"
e2e_expect_eq "lines on standard error about them" \
    "$(grep -c -E 'Unhandled (client message|WM_PROTOCOLS)' "$APP_LOG")" 0

e2e_step "the strip's own close request still counts"
"$XPROBE_BIN" close "$STRIP_ID" || e2e_fail "xprobe sends WM_DELETE_WINDOW to the strip"
e2e_dismiss_dialog || e2e_fail "the closing dialog comes and goes"
e2e_wait_exit 10
e2e_expect_exit_code "the program ends with code" 0
e2e_finish
