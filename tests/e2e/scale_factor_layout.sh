#!/usr/bin/env bash
# QT_SCALE_FACTOR=2 on the screen the test's Xvfb has (E2E_XVFB_SCREENS): what has a size of its
# own doubles (the about dialog), the strip is laid out for the screen's width in device-independent
# pixels, so it is not twice as tall and its lamps keep their size in the screen's pixels, and it
# lies 274 device-independent pixels down. The heights are the ones the README gives.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin "scale_factor_layout_$(cut -d' ' -f3 <<<"${E2E_XVFB_SCREENS:-x 0 1024x768}")"
e2e_start_x

# screen width, factor: the strip's height and top, the dialog's size
declare -A expected=(
    [1024, 1]="168 274 308x322" [1024, 2]="194 548 616x644"
    [1920, 1]="293 274 308x322" [1920, 2]="320 548 616x644"
)
declare -A lamp_width
for factor in 1 2; do
    e2e_step "QT_SCALE_FACTOR=$factor on ${ROOT_W}x${ROOT_H}"
    [[ -n ${expected[$ROOT_W, $factor]:-} ]] || e2e_fatal "no expected figures for a screen $ROOT_W wide"
    read -r want_h want_y want_dialog <<<"${expected[$ROOT_W, $factor]}"
    QT_SCALE_FACTOR=$factor e2e_start_program
    dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "$factor: the about dialog shows"
    e2e_expect_eq "$factor: the dialog's size" "$(e2e_geometry "$dialog" | awk '{ print $3 "x" $4 }')" "$want_dialog"
    e2e_dismiss_dialog
    strip=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "$factor: the strip shows"
    read -r _ y w h <<<"$(e2e_geometry "$strip")"
    e2e_expect_eq "$factor: the strip as wide as the screen" "$w" "$ROOT_W"
    e2e_expect_eq "$factor: the strip's height" "$h" "$want_h"
    e2e_expect_eq "$factor: the strip's top" "$y" "$want_y"
    # The lamps: the seven square windows of one size in the strip (each draws its own look).
    lamps=$(xwininfo -tree -id "$strip" | awk '
        match($0, / [0-9]+x[0-9]+\+/) {
            split(substr($0, RSTART + 1, RLENGTH - 2), s, "x")
            if (s[1] >= 40 && s[1] - s[2] <= 4 && s[2] - s[1] <= 4) print s[1]
        }' | sort | uniq -c)
    e2e_expect_eq "$factor: seven lamps of one width" "$(awk '{ print $1 }' <<<"$lamps")" 7
    lamp_width[$factor]=$(awk '{ print $2 }' <<<"$lamps")
    xdotool key F12
    e2e_dismiss_dialog
    e2e_wait_exit 20
    e2e_expect_exit_code "$factor: the program ends with code" 0
done
e2e_expect_between "the lamps at a factor of 2 as wide in the screen's pixels as at 1 (${lamp_width[1]})" \
    "${lamp_width[2]}" $(( lamp_width[1] - 4 )) $(( lamp_width[1] + 4 ))
e2e_finish
