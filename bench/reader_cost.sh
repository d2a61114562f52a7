#!/usr/bin/env bash
# What screen readers cost the program at 3000 BPM, and whether the lamps stay on time: three
# kinds of run, each with an X server, a session bus and an accessibility bus of its own and
# accessibility switched on, measured over the same stretch:
#   quiet      no reader: the floor;
#   listening  a reader listening to every object event over AT-SPI;
#   walking    two readers walking the program's whole accessible tree (every node's role, name,
#              states and children) as fast as they can, up to 60 times a second each.
# Per run: the program's CPU time per beat (a beat every 20 ms), measured from outside (/proc);
# the beats the X server drew and their onsets against the ideal grid, seen by the benchmark's
# beat observer on a connection of its own; what the listening reader heard, or the walks the
# walking readers did and their median time per walk. The kinds run in pairs (rounds of one run
# of each), in turn, the order reversed from pair to pair; the figures are the median with the
# range.
# Usage: bench/reader_cost.sh [--pairs N] [--seconds S]
# Environment: TEMPOLUMEN_BENCH_BUILD=DIR uses the programs already built there.
set -euo pipefail
cd "$(dirname "$0")/.."

pairs=3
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
build_programs tempolumen beat_observer
program="$TEMPOLUMEN_BENCH_BUILD/tempolumen"
observer="$TEMPOLUMEN_BENCH_BUILD/bench/beat_observer"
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
readers=()
stop_run() {
    local pid
    for pid in "${readers[@]}" "$app"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    bus_stop
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    xvfb="" app="" readers=()
    return 0
}
trap 'stop_run; rm -rf "$work"' EXIT

fail() {
    echo "reader_cost: $*" >&2
    exit 1
}

# "ALL MAIN": nanoseconds on a CPU of all threads of the process together and of its main
# thread, the beat's (the scheduler's own count: finer than the ticks of /proc/PID/stat). Printed
# with %.0f: mawk's %d stops at 2^31, 2.1 s.
cpu_ns() {
    local all main
    all=$(cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f", n }')
    read -r main _ <"/proc/$1/task/$1/schedstat"
    echo "$all $main"
}

# wait_for WHAT SECONDS COMMAND...: until COMMAND succeeds; fails loudly after SECONDS.
wait_for() {
    local what=$1 i
    for ((i = 0; i < $2 * 20; i++)); do
        "${@:3}" && return 0
        sleep 0.05
    done
    fail "$what did not happen within $2 s"
}
window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
window_gone() { ! window_shown "$1"; }
all_say() { # WORD FILE...: every file has a line with WORD
    local file
    for file in "${@:2}"; do grep -q "$1" "$file" || return 1; done
}

# start_readers DIR MODE COUNT: COUNT readers in MODE over the measured stretch and a little
# beyond, each writing to DIR/readerN; returns once each has found the program and begun.
start_readers() {
    local dir=$1 mode=$2 n files=()
    for ((n = 1; n <= $3; n++)); do
        timeout $((seconds + 60)) "$reader" "$mode" $((seconds + 2)) >"$dir/reader$n" 2>&1 &
        readers+=($!)
        files+=("$dir/reader$n")
    done
    wait_for "the readers' start" 30 all_say '^ *\(listening\|walking\)$' "${files[@]}"
}

# finish_readers: waits for the readers to end by themselves; fails when one did not.
finish_readers() {
    local pid
    for pid in "${readers[@]}"; do
        wait "$pid" || fail "a reader failed"
    done
    readers=()
}

# run KIND: one run; writes "cpu_us main_thread_cpu_us beats onset_p50 onset_p99 [reader figures]"
# to $work/row. A
# walking run's reader figures are each reader's "walks_per_second/failed/nodes/median_ms", a
# listening run's what it heard.
run() {
    local kind=$1 dir
    dir=$(mktemp -d "$work/run.XXXXXX")
    mkdir -m 700 "$dir/runtime"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
    xvfb=$!
    wait_for "Xvfb's start" 10 test -s "$dir/display"
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY XDG_RUNTIME_DIR="$dir/runtime"
    bus_start_session "$dir/bus"
    bus_start_accessibility
    export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS
    "$program" >"$dir/program.log" 2>&1 &
    app=$!
    wait_for "the about dialog" 20 window_shown '^About Tempolumen$'
    xdotool key Return
    wait_for "the strip" 10 window_gone '^About Tempolumen$'
    xdotool key --delay 5 --repeat 150 Up # 3000 BPM (the bound)
    sleep 1                               # the tempo keys' repaints settle
    case $kind in
    listening) start_readers "$dir" listen 1 ;;
    walking) start_readers "$dir" walk 2 ;;
    esac
    local all0 main0 all1 main1 figures
    read -r all0 main0 < <(cpu_ns "$app")
    "$observer" watch --seconds "$seconds" --out "$dir/arrivals"
    read -r all1 main1 < <(cpu_ns "$app")
    kill -0 "$app" 2>/dev/null || fail "the program ended during a $kind run"
    figures=$("$observer" analyse --period-ms 20 --arrivals "$dir/arrivals")
    awk -v all=$((all1 - all0)) -v main=$((main1 - main0)) -v s="$seconds" -v f="$figures" 'BEGIN {
        split(f, kv, "[ =]")
        printf "%.1f %.1f %d %.3f %.3f", all / 1e3 / (s * 50), main / 1e3 / (s * 50), kv[2], kv[4], kv[6]
    }' >"$work/row"
    finish_readers
    case $kind in
    listening)
        printf ' %s' "$(sed -n 's/^ *heard //p' "$dir/reader1" | tr ' ' ',')" >>"$work/row"
        ;;
    walking)
        local n line
        for n in 1 2; do
            line=$(sed -n 's/^ *walked \(walks=.*\)$/\1/p' "$dir/reader$n")
            [[ -n $line ]] || fail "reader $n of a walking run said: $(cat "$dir/reader$n")"
            awk -v s=$((seconds + 2)) -v l="$line" 'BEGIN {
                n = split(l, f, "[ =]"); for (i = 1; i < n; i += 2) v[f[i]] = f[i + 1]
                printf " %.1f/%d/%d/%s", v["walks"] / s, v["failed"], v["nodes"], v["median_ms"] }' \
                >>"$work/row"
        done
        ;;
    esac
    echo >>"$work/row"
    stop_run
}

# summary FORMAT: "median (range low .. high, N)" of the numbers on standard input.
summary() {
    sort -g | awk -v f="$1" '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf f " (range " f " .. " f ", %d)", m, v[1], v[NR], NR }'
}

kinds=(quiet listening walking)
echo "reader_cost: $program, 3000 BPM, ${seconds} s measured a run, $pairs pairs of ${kinds[*]}"
for kind in "${kinds[@]}"; do : >"$work/$kind"; done
for ((p = 1; p <= pairs; p++)); do
    order=("${kinds[@]}")
    ((p % 2 == 0)) && order=(walking listening quiet)
    for kind in "${order[@]}"; do
        run "$kind"
        cat "$work/row" >>"$work/$kind"
        read -r cpu main beats p50 p99 rest <"$work/row"
        printf '  pair %d, %-9s CPU per beat %.1f us (main thread %.1f), %d beats at the X server, onset p50 %.3f p99 %.3f ms' \
            "$p" "$kind" "$cpu" "$main" "$beats" "$p50" "$p99"
        case $kind in
        listening) printf ', the reader heard %s' "${rest//,/ }" ;;
        walking)
            for reader_row in $rest; do
                IFS=/ read -r rate failed nodes ms <<<"$reader_row"
                printf ', a reader %s walks/s of %d nodes (%d failed), %s ms a walk' \
                    "$rate" "$nodes" "$failed" "$ms"
            done
            ;;
        esac
        echo
    done
done

column() { awk -v c="$1" '{ print $c }' "$work/$2"; }
echo "Median over $pairs pairs (range, runs):"
for kind in "${kinds[@]}"; do
    echo "  $kind:"
    echo "    program CPU per beat (us):          $(column 1 "$kind" | summary %.1f)"
    echo "    its main thread's (us):             $(column 2 "$kind" | summary %.1f)"
    echo "    beats at the X server in ${seconds} s:       $(column 3 "$kind" | summary %d)"
    echo "    beat onset vs. grid, p50 (ms):      $(column 4 "$kind" | summary %.3f)"
    echo "    beat onset vs. grid, p99 (ms):      $(column 5 "$kind" | summary %.3f)"
done
readers_column() { awk -v c="$1" '{ for (i = 6; i <= NF; i++) { split($i, r, "/"); print r[c] } }' "$work/walking"; }
echo "  walking readers (each reader of each run):"
echo "    walks a second:                     $(readers_column 1 | summary %.1f)"
echo "    failed walks:                       $(readers_column 2 | summary %d)"
echo "    nodes a walk:                       $(readers_column 3 | summary %d)"
echo "    median time per walk (ms):          $(readers_column 4 | summary %.1f)"
