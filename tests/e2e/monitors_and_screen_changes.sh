#!/usr/bin/env bash
# The strip and the about dialog on the primary monitor: with two RandR monitors, the primary
# one right of a wider one, the dialog comes centred on the primary one and the strip stands 274
# below its top at its left edge, as wide as it; with the primary one at the origin, there. Then
# a screen that changes its mode under the shown strip (1280x1024 to 1024x768): the strip takes
# the new width, place and layout, also after F8, and the dialog is centred on the new screen.
# No window manager: the places are the program's own.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin monitors_and_screen_changes

readonly dialog_w=308 dialog_h=322
# The strip's outer height on a screen this wide: a client 89 x width / 640 + 2 high, rounded
# half up, under an 18-pixel caption bar in a 3-pixel frame.
strip_height() { echo $(( (89 * $1 + 320) / 640 + 2 + 24 )); }

# shot NAME: the whole screen, every monitor, for a look afterwards (where ImageMagick is).
shot() { command -v import >/dev/null && import -window root "$E2E_ARTIFACTS/$1.png" 2>/dev/null; true; }

# expect_place WHAT ID "X Y W H": the window has that rectangle, once it settles.
expect_place() {
    if e2e_wait_geometry "$2" "$3" 5; then
        e2e_pass "$1: $3"
    else
        e2e_fail "$1: $(e2e_geometry "$2"), expected $3"
    fi
}

# on_monitors NAME WHAT PRIMARY-X PRIMARY-W PRIMARY-H MONITORS...: the dialog and then the strip
# on a screen split into MONITORS, of which the primary one is at PRIMARY-X,0.
on_monitors() {
    local name=$1 what=$2 px=$3 pw=$4 ph=$5 dialog
    shift 5
    e2e_step "$what"
    E2E_XVFB_SCREENS="-screen 0 3200x1080x24" e2e_start_x
    e2e_start_monitors "$@"
    e2e_start_program
    dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "$what: the about dialog comes"
    expect_place "$what: the dialog centred on the primary monitor" "$dialog" \
        "$(( px + (pw - dialog_w) / 2 )) $(( (ph - dialog_h) / 2 )) $dialog_w $dialog_h"
    shot "$name-dialog"
    e2e_dismiss_dialog
    STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "$what: the strip comes after OK"
    expect_place "$what: the strip across the primary monitor, 274 below its top" "$STRIP_ID" \
        "$px 274 $pw $(strip_height "$pw")"
    shot "$name-strip"
    xdotool key F12
    e2e_dismiss_dialog
    e2e_wait_exit 10
    e2e_expect_exit_code "$what: F12 and OK end the program" 0
    e2e_stop_pid "$XVFB_PID"
    XVFB_PID=""
}

mkdir -p "$E2E_ARTIFACTS"
on_monitors right "two monitors, the primary one on the right" 1920 1280 1024 \
    A:1920x1080+0+0 B:1280x1024+1920+0:primary:output
on_monitors origin "two monitors, the primary one at the origin" 0 1920 1080 \
    A:1920x1080+0+0:primary:output B:1280x1024+1920+0

e2e_step "the screen goes from 1280x1024 to 1024x768 under the shown strip"
E2E_XVFB_SCREENS="-screen 0 1280x1024x24" e2e_start_x
e2e_start_resizable_x 1280x1024
e2e_start_to_strip
expect_place "the strip at 1280x1024" "$STRIP_ID" "0 274 1280 $(strip_height 1280)"
xrandr -s 1024x768 2>/dev/null
e2e_wait_for 5 test "$(e2e_geometry root)" == "0 0 1024 768" || e2e_fatal "the screen took 1024x768"
ROOT_W=1024 ROOT_H=768
expect_place "the strip on the 1024-pixel screen" "$STRIP_ID" "0 274 1024 168"
# The lamps at the 1024 layout's places (116-pixel circles at 90 + 128 (n - 1), 13 below the
# client's top, a client 144 high): lib.sh's lamp positions are for it.
xdotool mousemove 1000 700
file="$E2E_TMP/chase.txt"
e2e_watch_lamps 2300 "$file"
e2e_check_chase "the chase at the 1024 layout's lamp places" "$file" +1 400 700 "$RED" 3
shot strip-after-change

e2e_step "F8 after the change: the dialog centred on the new screen, the strip back in its place"
xdotool key F8
dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "F8 shows the about dialog"
expect_place "the dialog centred on 1024x768" "$dialog" \
    "$(( (1024 - dialog_w) / 2 )) $(( (768 - dialog_h) / 2 )) $dialog_w $dialog_h"
e2e_dismiss_dialog
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip comes back after OK"
expect_place "the strip after F8" "$STRIP_ID" "0 274 1024 168"
e2e_watch_lamps 2300 "$file"
e2e_check_chase "the chase after F8" "$file" +1 400 700 "$RED" 3
e2e_finish
