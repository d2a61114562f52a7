#!/usr/bin/env bash
# Soak at the fastest tempo: every beat reaches the screen (none lost over the run), resident
# memory stops growing after warm-up, and the program ends without a leak report.
# SOAK_SECONDS sets the length of the watched run (default 120; an hour is 3600).
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin soak
: "${SOAK_SECONDS:=120}"
readonly PERIOD_MS=20 WARM_UP_SECONDS=15
# The sanitizer's quarantine of freed memory would otherwise look like growth.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1:thread_local_quarantine_size_kb=64"
e2e_start_x

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status" 2>/dev/null; }

e2e_step "3000 BPM for ${SOAK_SECONDS} s"
e2e_start_to_strip
xdotool key --delay 5 --repeat 150 Up # 120 + 144 steps of 20 reach 3000; the rest stay there
e2e_sync
sleep "$WARM_UP_SECONDS" # the warm-up the memory is measured after, not a wait for anything
rss_warm=$(rss_kb)

watch="$E2E_TMP/soak-watch"
# One unbroken watch (a gap of seven beats between two would hide seven lost beats); memory is
# read half-way by a side job (its sleep is the half-way point).
(sleep "$((SOAK_SECONDS / 2))"; rss_kb >"$E2E_TMP/rss-mid") &
side=$!
# shellcheck disable=SC2046
"$XPROBE_BIN" watch --ms $((SOAK_SECONDS * 1000)) --every 2 $(lamp_centres) >"$watch" 2>/dev/null
wait "$side"
rss_mid=$(cat "$E2E_TMP/rss-mid")
rss_end=$(rss_kb)

# Beats on the screen: the lit lamp moves one place per beat, so the distance it moved between
# two samples counts the beats between them, also when a sample came late.
read -r beats first last bad <<<"$(awk '
    {
        lit = 0; count = 0
        for (n = 1; n <= 7; n++) if ($(n + 1) != "000000") { lit = n; count++ }
        if (NR == 1) first = $1
        last = $1
        if (count != 1) { if (count > 1) bad++; next }
        if (prev) beats += (lit - prev + 7) % 7
        prev = lit
    }
    END { printf "%d %d %d %d\n", beats, first, last, bad }' "$watch")"
elapsed=$((last - first))
expected=$((elapsed / PERIOD_MS))
e2e_log "   $beats beats counted in $elapsed ms on the screen; $expected expected"
e2e_expect_eq "never two lamps lit at once" "$bad" 0
# One beat either way at each end of the window; a lost beat would show as a shortfall.
e2e_expect_between "beats seen against the time watched" "$beats" $((expected - 2)) $((expected + 2))
e2e_log "   resident memory: $rss_warm kB after warm-up, $rss_mid kB half-way, $rss_end kB at the end"
# A leak grows in every stretch of the run; the allocator's own warming up does not go on.
e2e_expect_between "resident memory over the second half does not grow (kB)" "$rss_end" 0 \
    $((rss_mid + rss_mid / 100 + 256))
e2e_expect_between "resident memory over the whole run stays near the warm figure (kB)" "$rss_end" 0 \
    $((rss_warm + rss_warm / 20 + 1024))

e2e_step "ending the program"
kill -TERM "$APP_PID"
e2e_wait_exit 30
e2e_expect_exit_code "it ends with code" 0
if grep -q 'LeakSanitizer' "$APP_LOG"; then
    e2e_fail "no leak report"
    e2e_show_program_log
else
    e2e_pass "no leak report"
fi
e2e_finish
