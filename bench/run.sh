#!/usr/bin/env bash
# The beat benchmark. First, from outside: Tempolumen, a minimal Qt Widgets program of the same
# shape and the xcb floor, each run on an X server of its own, several times, at 120 and 3000 BPM;
# the table gives medians and each figure's ratio to the floor. Then the in-process figures of the
# real windows (onset beside two reference timers, memory, start-up) from beat_bench.
# Usage: bench/run.sh [--quick | --smoke] [--reps N] [--outside-only] [beat_bench options...]
#   --quick         one repetition, short windows, a short in-process run: a quick look
#   --smoke         one repetition of one second a run, outside only: proves that it works
#   --reps N        repetitions from outside (default 5)
#   --outside-only  leave out the in-process run
#   beat_bench options (--beats N --cpu-seconds S --tempos 120,320,...) go to the in-process run
# Environment: TEMPOLUMEN_BENCH_BUILD=DIR uses the programs already built there (no set-up, no
# build; the smoke test's way); TEMPOLUMEN_BENCH_RUNS=FILE keeps each run's raw line.
set -euo pipefail
cd "$(dirname "$0")/.."

reps=5
window120=16 # seconds observed per run; 32 beats at 120 BPM
window3000=8 # 400 beats at 3000 BPM
inprocess=1
quick=0
inprocess_options=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --quick) quick=1 reps=1 window120=4 window3000=2 ;;
    --smoke) reps=1 window120=1 window3000=1 inprocess=0 ;;
    --reps) reps=$2 && shift ;;
    --outside-only) inprocess=0 ;;
    *) inprocess_options+=("$1") ;;
    esac
    shift
done
if ((quick)) && ((${#inprocess_options[@]} == 0)); then
    inprocess_options=(--beats 200 --cpu-seconds 5 --tempos "120,3000")
fi

if [[ -z ${TEMPOLUMEN_BENCH_BUILD:-} ]]; then
    scripts/setup.sh build run test
    cmake --preset default >/dev/null
    cmake --build --preset default --target tempolumen beat_bench xcb_floor qt_reference \
        beat_observer >/dev/null
    TEMPOLUMEN_BENCH_BUILD=build
fi
bin=$TEMPOLUMEN_BENCH_BUILD
observer=$bin/bench/beat_observer

source scripts/private_x.sh
private_x_session
export XDG_RUNTIME_DIR=$SCRATCH QT_ACCESSIBILITY=0
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS WAYLAND_DISPLAY SESSION_MANAGER

# task_counters PID: per thread "tid cpu_ns timeslices context_switches" (schedstat: time on a
# CPU and timeslices run; status: voluntary + involuntary context switches).
task_counters() {
    local task cpu _waited slices
    for task in /proc/"$1"/task/*; do
        read -r cpu _waited slices <"$task/schedstat" || continue
        awk -v tid="${task##*/}" -v cpu="$cpu" -v slices="$slices" \
            '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
             END { print tid, cpu, slices, v + n }' "$task/status" || continue
    done
}

# counter_delta BEFORE AFTER: the sums over all threads of what they did in between (a thread
# started in between counts from zero).
counter_delta() {
    awk 'NR == FNR { c[$1] = $2; s[$1] = $3; x[$1] = $4; next }
         { cpu += $2 - c[$1]; slices += $3 - s[$1]; ctx += $4 - x[$1] }
         END { printf "%d %d %d\n", cpu, slices, ctx }' "$1" "$2"
}

wait_visible() { # NAME SECONDS
    local i
    for ((i = 0; i < $2 * 20; i++)); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "bench: no window '$1' on $DISPLAY" >&2
    return 1
}

wait_gone() { # NAME SECONDS
    local i
    for ((i = 0; i < $2 * 20; i++)); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    echo "bench: window '$1' still there on $DISPLAY" >&2
    return 1
}

stop_run() {
    if [[ -n $PROGRAM_PID ]]; then
        kill -TERM "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null
        PROGRAM_PID=
    fi
    if [[ -n $XVFB_PID ]]; then
        kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    fi
    return 0
}

# measure_once SUBJECT BPM DIR: one run on a fresh X server; writes its line to DIR/row.
measure_once() {
    local subject=$1 bpm=$2 dir=$3 window period ticks=
    window=$([[ $bpm == 120 ]] && echo "$window120" || echo "$window3000")
    period=$(awk -v b="$bpm" 'BEGIN { printf "%d", 60000 / b + 0.5 }')
    rm -rf "$dir" && mkdir -p "$dir"
    start_private_x "$dir" || return 1
    local lifetime=$((window + 3)) # the references end by themselves, after the observer
    case $subject in
    tempolumen)
        "$bin/tempolumen" >"$dir/log" 2>&1 &
        PROGRAM_PID=$!
        wait_visible '^About Tempolumen$' 20 || return 1
        xdotool key Return
        wait_gone '^About Tempolumen$' 10 || return 1
        wait_visible 'TemPolUmEn' 10 || return 1
        if [[ $bpm == 3000 ]]; then
            xdotool key --delay 5 --repeat 150 Up # 144 steps of 20 from 120; the rest stay there
        fi
        ;;
    harness)
        ticks=$dir/ticks
        "$bin/bench/beat_bench" --serve-bpm "$bpm" --serve-seconds "$lifetime" --ticks "$ticks" \
            >"$dir/log" 2>&1 &
        PROGRAM_PID=$!
        wait_visible 'TemPolUmEn' 20 || return 1
        wait_gone '^About Tempolumen$' 10 || return 1
        ;;
    qt)
        ticks=$dir/ticks
        "$bin/bench/qt_reference" --bpm "$bpm" --seconds "$lifetime" --ticks "$ticks" \
            >"$dir/log" 2>&1 &
        PROGRAM_PID=$!
        wait_visible '^Qt reference$' 20 || return 1
        ;;
    floor)
        ticks=$dir/ticks
        "$bin/bench/xcb_floor" --bpm "$bpm" --seconds "$lifetime" --ticks "$ticks" \
            >"$dir/log" 2>&1 &
        PROGRAM_PID=$!
        wait_visible '^xcb floor$' 20 || return 1
        ;;
    esac
    sleep 1 # settle: the first beats, the tempo keys' repaints

    task_counters "$PROGRAM_PID" >"$dir/client0"
    task_counters "$XVFB_PID" >"$dir/server0"
    local t0 t1
    t0=$(date +%s%N)
    "$observer" watch --seconds "$window" --out "$dir/arrivals" || return 1
    t1=$(date +%s%N)
    task_counters "$PROGRAM_PID" >"$dir/client1"
    task_counters "$XVFB_PID" >"$dir/server1"

    if [[ $subject == tempolumen ]]; then
        kill -TERM "$PROGRAM_PID"
    fi
    if ! wait "$PROGRAM_PID"; then
        PROGRAM_PID=
        echo "bench: $subject ended badly" >&2
        return 1
    fi
    PROGRAM_PID=
    stop_run

    local figures client server
    figures=$("$observer" analyse --period-ms "$period" --arrivals "$dir/arrivals" \
        ${ticks:+--ticks "$ticks"}) || return 1
    client=$(counter_delta "$dir/client0" "$dir/client1")
    server=$(counter_delta "$dir/server0" "$dir/server1")
    # The beats seen at the X server tell that this server and this tempo were measured.
    local beats=${figures#beats=} expected
    beats=${beats%% *}
    expected=$(awk -v w="$window" -v p="$period" 'BEGIN { printf "%d", w * 1000 / p }')
    if ((beats < expected * 9 / 10 - 1 || beats > expected * 11 / 10 + 1)); then
        echo "bench: $subject at $bpm BPM: $beats beats seen at the X server, $expected due" >&2
        return 1
    fi
    # subject bpm rep wall_ns client(cpu_ns timeslices ctx) server(same) figures...
    echo "$subject $bpm $((t1 - t0)) $client $server $figures" >"$dir/row"
}

# measure SUBJECT BPM REP: appends a line to $SCRATCH/runs; a run that went wrong (a window that
# did not come, an X server lost to another on the same display number) is done again.
measure() {
    local dir=$SCRATCH/$1-$2-$3 attempt
    for attempt in 1 2 3; do
        if measure_once "$1" "$2" "$dir"; then
            awk -v rep="$3" '{ $3 = rep " " $3; print }' "$dir/row" >>"$SCRATCH/runs"
            return 0
        fi
        echo "bench: $1 at $2 BPM, attempt $attempt failed; program output:" >&2
        sed 's/^/  | /' "$dir/log" 2>/dev/null | tail -n 20 >&2
        stop_run
    done
    echo "bench: giving up on $1 at $2 BPM" >&2
    exit 1
}

subjects=(tempolumen harness qt floor)
echo "From outside: ${reps} repetition(s) of each subject on its own Xvfb" \
    "(${window120} s at 120 BPM, ${window3000} s at 3000 BPM)" >&2
for ((rep = 1; rep <= reps; rep++)); do
    for bpm in 120 3000; do
        for subject in "${subjects[@]}"; do
            measure "$subject" "$bpm" "$rep"
        done
    done
    echo "  repetition $rep done" >&2
done
if [[ -n ${TEMPOLUMEN_BENCH_RUNS:-} ]]; then
    cp "$SCRATCH/runs" "$TEMPOLUMEN_BENCH_RUNS"
fi

# The table: medians over the repetitions, each beside its ratio to the floor.
awk -v reps="$reps" '
function median(key,    n, i, j, v, t) {
    n = split(values[key], v, " ")
    if (n == 0) return ""
    for (i = 2; i <= n; i++) { t = v[i] + 0; for (j = i - 1; j >= 1 && v[j] + 0 > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
function add(key, value) { values[key] = values[key] " " value }
function cell(value, floorValue, format) {
    if (value == "") return "| — | — "
    if (floorValue == "" || floorValue + 0 == 0) return sprintf("| — | " format " ", value)
    return sprintf("| %.2f | " format " ", value / floorValue, value)
}
{
    subject = $1; bpm = $2; wall = $4 / 1e9
    for (i = 11; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] }
    # the beats due in the sampled time (the count seen is checked above; at 120 BPM one beat
    # more or less in a short window would move the figure by several per cent)
    beats = wall * 1000 / int(60000 / bpm + 0.5)
    if (subject != "harness") {
        add(subject SUBSEP bpm SUBSEP "cpu", $5 / 1000 / beats)
        add(subject SUBSEP bpm SUBSEP "share", $5 / 1e9 / wall * 100)
        add(subject SUBSEP bpm SUBSEP "xcpu", $8 / 1000 / beats)
        add(subject SUBSEP bpm SUBSEP "wake", $7 / wall)
        add(subject SUBSEP bpm SUBSEP "xwake", $10 / wall)
        add(subject SUBSEP bpm SUBSEP "on50", f["onset_p50"])
        add(subject SUBSEP bpm SUBSEP "on99", f["onset_p99"])
    }
    if (subject != "tempolumen") {
        # the program itself knows no ticks from outside: its row takes the in-process harness
        name = subject == "harness" ? "tempolumen" : subject
        add(name SUBSEP bpm SUBSEP "t2p50", f["t2p_p50"])
        add(name SUBSEP bpm SUBSEP "t2p99", f["t2p_p99"])
    }
}
END {
    split("cpu share xcpu on50 on99 t2p50 t2p99 wake xwake", keys, " ")
    label["cpu"] = "client CPU per beat (µs)"; format["cpu"] = "%.1f"
    label["share"] = "client share of one core (%)"; format["share"] = "%.3f"
    label["xcpu"] = "X server CPU per beat (µs)"; format["xcpu"] = "%.1f"
    label["on50"] = "beat onset at the X server vs. grid, p50 (ms)"; format["on50"] = "%.3f"
    label["on99"] = "beat onset at the X server vs. grid, p99 (ms)"; format["on99"] = "%.3f"
    label["t2p50"] = "tick → pixels at the X server, p50 (ms)"; format["t2p50"] = "%.3f"
    label["t2p99"] = "tick → pixels at the X server, p99 (ms)"; format["t2p99"] = "%.3f"
    label["wake"] = "wake-ups per second (context switches)"; format["wake"] = "%.1f"
    label["xwake"] = "X server wake-ups per second"; format["xwake"] = "%.1f"
    for (b = 1; b <= 2; b++) {
        bpm = b == 1 ? 120 : 3000
        printf "\nAt %d BPM (medians of %d run(s); ratio to the floor, then the figure)\n\n", bpm, reps
        print "| figure | Tempolumen ÷ floor | Tempolumen | minimal Qt Widgets ÷ floor | minimal Qt Widgets | xcb floor |"
        print "|---|---|---|---|---|---|"
        for (k = 1; k <= 9; k++) {
            key = keys[k]
            fl = median("floor" SUBSEP bpm SUBSEP key)
            printf "| %s ", label[key]
            printf "%s", cell(median("tempolumen" SUBSEP bpm SUBSEP key), fl, format[key])
            printf "%s", cell(median("qt" SUBSEP bpm SUBSEP key), fl, format[key])
            printf "| " format[key] " |\n", fl
        }
    }
}' "$SCRATCH/runs"

if ((inprocess)); then
    echo
    echo "In process (beat_bench: the real windows and the measurement in one process)"
    echo
    start_private_x "$SCRATCH"
    "$bin/bench/beat_bench" --program "$bin/tempolumen" "${inprocess_options[@]}"
fi
