#!/usr/bin/env bash
# What a listening screen reader costs the program: its CPU time per beat at 3000 BPM, measured
# from outside (/proc), with a reader listening to every object event over AT-SPI beside the
# same run without one. Each run has an X server, a session bus and an accessibility bus of its
# own, with accessibility switched on; the two kinds run in pairs, in turn (the order swapped
# from pair to pair), and the figures are the median with the range.
# Usage: bench/reader_cost.sh [--pairs N] [--seconds S]
# Environment: TEMPOLUMEN_BENCH_BUILD=DIR uses the program already built there.
set -euo pipefail
cd "$(dirname "$0")/.."

pairs=5
seconds=8
while [[ $# -gt 0 ]]; do
    case $1 in
    --pairs) pairs=$2 && shift ;;
    --seconds) seconds=$2 && shift ;;
    *) echo "reader_cost: unknown option $1" >&2 && exit 2 ;;
    esac
    shift
done

source bench/build_programs.sh
build_programs tempolumen
program="$TEMPOLUMEN_BENCH_BUILD/tempolumen"
reader="$PWD/tests/e2e/atspi_reader.py"
# shellcheck source=tests/e2e/private_bus.sh
source tests/e2e/private_bus.sh
if ! lacking=$(bus_missing_tools); then
    echo "reader_cost: an accessibility bus needs $lacking" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tempolumen-reader-cost.XXXXXX")
xvfb=""
app=""
listener=""
stop_run() {
    local pid
    for pid in "$listener" "$app"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    bus_stop
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    xvfb="" app="" listener=""
    return 0
}
trap 'stop_run; rm -rf "$work"' EXIT

# Nanoseconds on a CPU, all threads of the process together (the scheduler's own count: finer
# than the ticks of /proc/PID/stat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d\n", n }'; }

# run KIND (quiet | listening): prints the program's CPU time per beat (a beat every 20 ms), and for
# a listening run what the reader heard.
run() {
    local kind=$1 dir i
    dir=$(mktemp -d "$work/run.XXXXXX")
    mkdir -m 700 "$dir/runtime"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
    xvfb=$!
    for ((i = 0; i < 200; i++)); do
        [[ -s "$dir/display" ]] && break
        sleep 0.05
    done
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY XDG_RUNTIME_DIR="$dir/runtime"
    bus_start_session "$dir/bus"
    bus_start_accessibility
    export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS
    "$program" >"$dir/program.log" 2>&1 &
    app=$!
    for ((i = 0; i < 200; i++)); do
        xdotool search --onlyvisible --name '^About Tempolumen$' >/dev/null 2>&1 && break
        sleep 0.05
    done
    xdotool key Return
    sleep 0.5
    for ((i = 0; i < 150; i++)); do xdotool key Up; done # 3000 BPM (the bound)
    sleep 1
    if [[ $kind == listening ]]; then
        timeout $((seconds + 60)) "$reader" listen $((seconds + 2)) >"$dir/heard" 2>&1 &
        listener=$!
        for ((i = 0; i < 400; i++)); do
            [[ -s "$dir/heard" ]] && break
            sleep 0.05
        done
        sleep 1
    fi
    local before after
    before=$(cpu_ns "$app")
    sleep "$seconds"
    after=$(cpu_ns "$app")
    awk -v t=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.1f us", t / 1e3 / (s * 50) }'
    if [[ $kind == listening ]]; then
        wait "$listener" || true
        listener=""
        printf ' (the reader heard %s)' "$(sed -n 's/^ *heard //p' "$dir/heard")"
    fi
    echo
    stop_run
}

summary() {
    sort -n | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f us (range %.1f .. %.1f, %d runs)", m, v[1], v[NR], NR }'
}

echo "reader_cost: $program, 3000 BPM, ${seconds} s a run, $pairs pairs"
: >"$work/quiet" && : >"$work/listening"
for ((p = 1; p <= pairs; p++)); do
    order=(quiet listening)
    ((p % 2 == 0)) && order=(listening quiet)
    for kind in "${order[@]}"; do
        line=$(run "$kind")
        printf '  pair %d, %-9s CPU per beat %s\n' "$p" "$kind" "$line"
        awk '{ print $1 }' <<<"$line" >>"$work/$kind"
    done
done
echo "CPU per beat without a reader:       $(summary <"$work/quiet")"
echo "CPU per beat with a listening reader: $(summary <"$work/listening")"
