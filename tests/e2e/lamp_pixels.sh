#!/usr/bin/env bash
# Every lamp in every colour and dark, as the X server shows it, pixel for pixel the look the
# painted path draws (lamp_looks), at the device pixel ratio LAMP_RATIO; and the same again
# after stay-on-top has made the strip's window anew. On the screens E2E_XVFB_SCREENS and
# E2E_SCREEN give (lib.sh), when set.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
: "${LAMP_LOOKS_BIN:?}" "${LAMP_RATIO:?}"
e2e_begin "lamp_pixels_at_$LAMP_RATIO"
e2e_start_x
ratio=$LAMP_RATIO
width=$((SCREEN_W / ratio)) # the screen as the program sees it
export QT_SCALE_FACTOR=$ratio
e2e_start_to_strip
unset QT_SCALE_FACTOR
# The lamps' band of the client area, in device pixels (the scaled height rounded up, then
# multiplied out).
# shellcheck disable=SC2017
area="$((3 * ratio)),$(((STRIP_Y + 21) * ratio)),$(((width - 6) * ratio)),$(((81 * width + 639) / 640 * ratio))"

shots=()
# watch NAME COUNT: COUNT pictures of the band, a little over a beat's fraction apart.
watch() {
    local i file
    for ((i = 0; i < $2; i++)); do
        file="$E2E_TMP/$1-$i.png"
        "$XPROBE_BIN" save "$area" "$file" && shots+=("$file")
        sleep 0.12 # the sampling itself: pictures spread over the beats, not a wait for anything
    done
}

# key KEY: the key, handled and its colour painted before any picture is taken.
key() {
    xdotool key "$1"
    e2e_sync || e2e_fatal "the strip answers after $1"
}

for key in F1 F2 F3 F4; do
    key "$key"
    watch "$key" 30 # 4.5 s or more: every lamp lit at least once, the others dark
done

e2e_step "stay on top: the strip's window made anew"
xdotool key F8
e2e_dismiss_dialog || e2e_fatal "F8 shows the about dialog"
STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip comes back after F8"
key F2
watch after-F8 30

report="$E2E_TMP/looks.txt"
# Below 24 bits the painted look is drawn in the screen's pixels: on the display itself.
depth=$(xdpyinfo 2>/dev/null | awk '/^default screen number:/ { s = $4 ":" }
    $1 == "screen" && $2 ~ /^#/ { on = ($2 == "#" s) } on && /depth of root window/ { print $5; exit }')
on_display=""
((depth < 24)) && on_display=1
e2e_log "   screen ${DISPLAY}: depth $depth"
QT_SCALE_FACTOR=$ratio LAMP_LOOKS_ON_DISPLAY=$on_display "$LAMP_LOOKS_BIN" "$width" "${shots[@]}" >"$report"
rc=$?
mkdir -p "$E2E_ARTIFACTS" && cp "$report" "$E2E_ARTIFACTS/"
bad=$(grep -v ' same$' "$report" | head -n 5)
if ((rc == 0)) && [[ -z "$bad" ]]; then
    e2e_pass "${#shots[@]} pictures: every lamp the painted look of its colour, pixel for pixel"
else
    e2e_fail "lamps that are not the painted look (of $(wc -l <"$report") seen): $bad"
fi
e2e_expect_eq "Qt's painting warnings on standard error" \
    "$(grep -c -E '^(QWidget|QPainter|QPaintDevice|QBackingStore)' "$APP_LOG")" 0
for lamp in 1 2 3 4 5 6 7; do
    for colour in dark red green yellow aqua; do
        grep -q " $lamp $colour same\$" "$report" || e2e_fail "lamp $lamp never seen $colour"
    done
done
if ! grep -q "after-F8-.* 2 green same\$" "$report" || ! grep -q "after-F8-.* 2 dark same\$" "$report"; then
    e2e_fail "after F8 the lamps show their looks"
fi
e2e_finish
