#!/usr/bin/env bash
# Start-up: the about dialog comes first and alone; after OK the strip lies across the screen and
# one red lamp chases left to right, a beat every 500 ms.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin startup_and_chase
e2e_start_x
e2e_start_program

e2e_step "the about dialog is shown first, without the strip"
dialog=""
strip_seen_first=no
for ((i = 0, polls = $(e2e_polls 20); i < polls; i++)); do
    e2e_window_shown "$STRIP_TITLE" && strip_seen_first=yes
    dialog=$(e2e_visible_windows "$DIALOG_TITLE" | head -n1)
    [[ -n "$dialog" || $strip_seen_first == yes ]] && break
    sleep 0.05
done
[[ -n "$dialog" ]] || e2e_fatal "the about dialog comes on the screen"
e2e_expect_eq "the strip is not on the screen before the dialog" "$strip_seen_first" no
e2e_expect_eq "the dialog's place, centred, and size (x y w h)" "$(e2e_geometry "$dialog")" \
    "$(e2e_centred_place "$dialog") $DIALOG_W $DIALOG_H"

# Three beats go by with the dialog up; the strip stays away all that time (watched for 1.5 s on
# the clock: the watching is the check, not a wait for anything).
strip_mapped=no
until_us=$((${EPOCHREALTIME/./} + 1500000))
while ((${EPOCHREALTIME/./} < until_us)); do
    e2e_window_shown "$STRIP_TITLE" && strip_mapped=yes
    sleep 0.05
done
e2e_expect_eq "the strip stays off the screen while the dialog is up (1.5 s)" "$strip_mapped" no
e2e_check "the dialog is still up" e2e_is_viewable "$dialog"

e2e_step "OK brings the strip"
xdotool key Return
e2e_check "Return takes the dialog away" e2e_wait_no_window "$DIALOG_TITLE" 10
strip=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip comes on the screen after OK"
e2e_pass "the strip is on the screen"
e2e_expect_eq "the strip's place and size (x y w h)" "$(e2e_geometry "$strip")" \
    "$STRIP_X $STRIP_Y $STRIP_W $STRIP_H"
xdotool mousemove $(($(lamp_x 6) + 64)) "$(lamp_y 6)"

# The beat ran while the dialog was up, so a lamp is lit as soon as the strip is painted, well
# before the next beat could light the first one.
first_lit=""
for ((i = 0; i < 6; i++)); do
    # shellcheck disable=SC2046 # one argument per lamp
    first_lit=$(e2e_pixels $(lamp_centres) | tr ' ' '\n' | grep -nvx "$DARK" | cut -d: -f1 | paste -sd,)
    [[ -n "$first_lit" ]] && break
    sleep 0.05
done
if [[ -n "$first_lit" ]]; then
    e2e_pass "the beats ran during the dialog: lamp $first_lit is lit when the strip appears"
else
    e2e_fail "a lamp is lit when the strip appears (the beats run from start-up): all dark"
fi

e2e_step "the lamps are round: a lit one is lit to near its rim, its box corners stay black"
# For each lamp: the centre, four points 46 px from it (inside the 58 px radius) and the four
# corners of its box, 8 px in (70 px from the centre, outside the circle); all in one grab.
round_ok=no
for _ in 1 2 3; do
    points=()
    for n in 1 2 3 4 5 6 7; do
        cx=$(lamp_x "$n") cy=$(lamp_y "$n")
        points+=("$cx,$cy" "$((cx - 46)),$cy" "$((cx + 46)),$cy" "$cx,$((cy - 46))" "$cx,$((cy + 46))"
            "$((cx - 50)),$((cy - 50))" "$((cx + 50)),$((cy - 50))" "$((cx - 50)),$((cy + 50))"
            "$((cx + 50)),$((cy + 50))")
    done
    read -r -a seen <<<"$(e2e_pixels "${points[@]}")"
    lit=() bad=""
    for n in 1 2 3 4 5 6 7; do
        base=$(((n - 1) * 9))
        centre=${seen[$base]}
        [[ $centre != "$DARK" ]] && lit+=("$n")
        for k in 1 2 3 4; do
            [[ ${seen[$((base + k))]} == "$centre" ]] || bad+=" lamp $n: point $k in the circle is ${seen[$((base + k))]}, centre $centre;"
        done
        for k in 5 6 7 8; do
            [[ ${seen[$((base + k))]} == "$DARK" ]] || bad+=" lamp $n: box corner $((k - 4)) is ${seen[$((base + k))]};"
        done
    done
    if [[ ${#lit[@]} -eq 1 && -z "$bad" ]]; then
        round_ok=yes
        break
    fi
    sleep 0.13 # maybe caught in a repaint; look again
done
if [[ $round_ok == yes ]]; then
    e2e_pass "lamp ${lit[0]} is lit in a full circle (${seen[$(((lit[0] - 1) * 9))]}), the others are dark"
else
    e2e_fail "one round lamp lit: lit lamps ${lit[*]:-none};$bad"
fi

e2e_step "one red lamp chases 1, 2, .., 7, 1 at about 500 ms a beat"
watch="$E2E_TMP/chase.txt"
e2e_watch_lamps 4800 "$watch"
e2e_check_chase "the chase" "$watch" +1 400 700 "$RED" 8

e2e_finish
