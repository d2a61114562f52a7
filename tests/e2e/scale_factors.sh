#!/usr/bin/env bash
# QT_SCALE_FACTOR that is not a positive number: treated as unset, with one line on standard
# error; the program starts as without it (the dialog at its own size, centred) and ends with 0.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin scale_factors
e2e_start_x
for value in 0 -1 garbage; do
    e2e_step "QT_SCALE_FACTOR=$value"
    QT_SCALE_FACTOR=$value e2e_start_program
    dialog=$(e2e_wait_window "$DIALOG_TITLE" 20) || e2e_fatal "$value: the about dialog shows"
    e2e_expect_eq "$value: the dialog at its own size, centred (x y w h)" "$(e2e_geometry "$dialog")" \
        "$(( (ROOT_W - 308) / 2 )) $(( (ROOT_H - 322) / 2 )) 308 322"
    e2e_dismiss_dialog
    strip=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "$value: the strip shows"
    e2e_expect_eq "$value: the strip as wide as the screen" "$(e2e_geometry "$strip" | awk '{ print $3 }')" "$ROOT_W"
    xdotool key F12
    e2e_dismiss_dialog
    e2e_wait_exit 20
    e2e_expect_exit_code "$value: the program ends with code" 0
    e2e_expect_eq "$value: one line on standard error" "$(wc -l <"$APP_LOG")" 1
    e2e_check "$value: it names the variable and the value" \
        grep -q "^tempolumen: QT_SCALE_FACTOR \"$value\" is not a positive number" "$APP_LOG"
done
e2e_finish
