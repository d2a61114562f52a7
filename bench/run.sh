#!/usr/bin/env bash
# The benchmark, from outside. Tempolumen, a minimal Qt Widgets program of the same shape and the
# xcb floor run in pairs, interleaved (Tempolumen, floor, minimal Qt, …, then the next pair),
# each on an X server of its own, at 20, 120 and 3000 BPM; each figure is given as the median
# over the pairs of its ratio to the floor, with the range of those ratios, beside the figures
# themselves. Start-up (exec to the first window mapped) and private and anonymous memory after
# 10 s are taken in the same runs and compared with the minimal Qt program's the same way, and
# with those of a minimal Qt program that shows the about dialog's texts: Qt's own text cost,
# which the first reference does not pay. That one has no beat: its runs beside each tempo's give
# start-up alone, and memory in the first tempo's.
# Usage: bench/run.sh [--quick | --smoke] [--pairs N] [--markdown] [--in-process [options...]]
#   --pairs N       pairs of runs (default 5)
#   --quick         two pairs, short windows: a look in about three minutes
#   --smoke         one pair of one second a run: proves that it works
#   --markdown      the tables with the date and the machine, ready for the README
#   --in-process    also run beat_bench's in-process figures (onset beside two reference timers);
#                   the options after it (--beats N --cpu-seconds S --tempos 120,...) go to it
# Environment: TEMPOLUMEN_BENCH_BUILD=DIR uses the programs already built there (no set-up, no
# build; the smoke test's way); TEMPOLUMEN_BENCH_RUNS=FILE keeps each run's raw line;
# TEMPOLUMEN_BENCH_BEFORE=DIR runs DIR/tempolumen too, another build of the program (before a
# change), in the same pairs, and adds its columns.
set -euo pipefail
cd "$(dirname "$0")/.."

pairs=5
tempos=(20 120 3000)
declare -A window=([20]=9 [120]=5 [3000]=3) # seconds observed: 3, 10 and 150 beats
memory_age=10                                # private memory is read this long after exec
markdown=0
inprocess=0
inprocess_options=()
while [[ $# -gt 0 ]]; do
    if ((inprocess)); then
        inprocess_options+=("$1") && shift && continue
    fi
    case $1 in
    --quick) pairs=2 window=([20]=6 [120]=3 [3000]=2) ;;
    --smoke) pairs=1 window=([20]=1 [120]=1 [3000]=1) memory_age=1 ;;
    --pairs) pairs=$2 && shift ;;
    --markdown) markdown=1 ;;
    --in-process) inprocess=1 ;;
    *) echo "bench/run.sh: unknown option $1" >&2 && exit 2 ;;
    esac
    shift
done

source bench/build_programs.sh
build_programs tempolumen beat_bench xcb_floor qt_reference qt_text_reference beat_observer
bin=$TEMPOLUMEN_BENCH_BUILD
observer=$bin/bench/beat_observer
before=${TEMPOLUMEN_BENCH_BEFORE:-}
# A freshly linked program's pages stay dirty in the page cache until they are written back
# (vm.dirty_expire_centisecs: 30 s by default, minutes on some machines), and while they are, its
# private memory reads that much higher: written to disk first, every run reads the same.
sync -- "$bin/tempolumen" "$bin"/bench/{beat_bench,xcb_floor,qt_reference,qt_text_reference,beat_observer} \
    ${before:+"$before/tempolumen"}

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

# memory_kb PID: "PRIVATE/ANONYMOUS" in kB (smaps_rollup). PRIVATE: the dirty pages that no
# other process shares. Its clean private pages are left out: they are library pages that no
# other process happens to map at that moment, and there are megabytes more of them whenever no
# other Qt program runs. A mapped file's pages that are still dirty in the page cache (a program
# just linked, not yet written back) count as private dirty too, which is why the programs are
# synced before the runs. ANONYMOUS: the pages backed by no file (heap, stacks, written library
# data), which no page cache state moves.
memory_kb() {
    awk '/^Private_Dirty:/ { dirty += $2 } /^Anonymous:/ { anon += $2 }
         END { printf "%d/%d\n", dirty, anon }' "/proc/$1/smaps_rollup"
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

# launch DIR WINDOW PROGRAM ARGS...: starts a program through the observer, which becomes it
# (PROGRAM_PID) and writes to DIR/startup the time from its exec to its window WINDOW mapped.
launch() {
    local dir=$1 name=$2
    shift 2
    "$observer" launch --window "$name" --out "$dir/startup" -- "$@" >"$dir/log" 2>&1 &
    PROGRAM_PID=$!
}

# memory_at_age LAUNCHED: the program's memory (memory_kb) once it is memory_age seconds old
# (LAUNCHED: its exec, as date +%s%N).
memory_at_age() {
    local left=$((memory_age * 1000 - ($(date +%s%N) - $1) / 1000000))
    ((left > 0)) && sleep "$(awk -v ms="$left" 'BEGIN { print ms / 1000 }')"
    memory_kb "$PROGRAM_PID"
}

# end_program SUBJECT: waits for the program to end and the run's X server to go; fails when
# the program ended badly.
end_program() {
    if ! wait "$PROGRAM_PID"; then
        PROGRAM_PID=
        echo "bench: $1 ended badly" >&2
        return 1
    fi
    PROGRAM_PID=
    stop_run
}

# measure_startup_memory SUBJECT BPM DIR LAUNCHED: the rest of a run of a subject without a
# beat, launched at LAUNCHED (ns), only for its start-up and, in the first tempo's run, its
# memory; the program ends by itself. Its line has no time observed, no counters and no figures.
measure_startup_memory() {
    local subject=$1 bpm=$2 dir=$3 launched=$4 memory=- startup
    if [[ $bpm == "${tempos[0]}" ]]; then
        memory=$(memory_at_age "$launched") || return 1
    fi
    end_program "$subject" || return 1
    [[ -s $dir/startup ]] || {
        echo "bench: $subject's start-up was not seen" >&2
        return 1
    }
    startup=$(cat "$dir/startup")
    echo "$subject $bpm - - - - - - - $startup $memory" >"$dir/row"
}

# measure_once SUBJECT BPM DIR: one run on a fresh X server; writes its line to DIR/row.
measure_once() {
    local subject=$1 bpm=$2 dir=$3 seconds=${window[$2]} period ticks='' launched
    period=$(awk -v b="$bpm" 'BEGIN { printf "%d", 60000 / b + 0.5 }')
    rm -rf "$dir" && mkdir -p "$dir"
    start_private_x "$dir" || return 1
    # The references and the harness end by themselves, after the observer (the settling second
    # and one to spare) and, in the run that reads it, after their memory has been read.
    local lifetime=$((seconds + 2))
    if [[ $bpm == "${tempos[0]}" ]] && ((lifetime < memory_age + 2)); then
        lifetime=$((memory_age + 2))
    fi
    launched=$(date +%s%N)
    case $subject in
    tempolumen | before)
        local program=$bin/tempolumen
        [[ $subject == before ]] && program=$before/tempolumen
        launch "$dir" 'About Tempolumen' "$program"
        wait_visible '^About Tempolumen$' 20 || return 1
        xdotool key Return
        wait_gone '^About Tempolumen$' 10 || return 1
        wait_visible 'TemPolUmEn' 10 || return 1
        case $bpm in # from 120 in steps of 20; the keys beyond the end stay there
        20) xdotool key --delay 5 --repeat 8 Down ;;
        3000) xdotool key --delay 5 --repeat 150 Up ;;
        esac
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
        launch "$dir" 'Qt reference' "$bin/bench/qt_reference" --bpm "$bpm" --seconds "$lifetime" \
            --ticks "$ticks"
        wait_visible '^Qt reference$' 20 || return 1
        ;;
    qttext)
        # beyond the first tempo only its start-up is taken: it need not stay
        [[ $bpm == "${tempos[0]}" ]] || lifetime=2
        launch "$dir" 'Qt text reference' "$bin/bench/qt_text_reference" --seconds "$lifetime"
        wait_visible '^Qt text reference$' 20 || return 1
        ;;
    floor)
        ticks=$dir/ticks
        launch "$dir" 'xcb floor' "$bin/bench/xcb_floor" --bpm "$bpm" --seconds "$lifetime" \
            --ticks "$ticks"
        wait_visible '^xcb floor$' 20 || return 1
        ;;
    esac
    if [[ $subject == qttext ]]; then
        measure_startup_memory "$subject" "$bpm" "$dir" "$launched"
        return
    fi
    sleep 1 # settle: the first beats, the tempo keys' repaints

    task_counters "$PROGRAM_PID" >"$dir/client0"
    task_counters "$XVFB_PID" >"$dir/server0"
    local t0 t1
    t0=$(date +%s%N)
    "$observer" watch --seconds "$seconds" --out "$dir/arrivals" || return 1
    t1=$(date +%s%N)
    task_counters "$PROGRAM_PID" >"$dir/client1"
    task_counters "$XVFB_PID" >"$dir/server1"
    # Memory once, in the slowest tempo's run, which lasts that long anyway.
    local memory=-
    if [[ $bpm == "${tempos[0]}" && $subject != harness ]]; then
        memory=$(memory_at_age "$launched") || return 1
    fi

    if [[ $subject == tempolumen || $subject == before ]]; then
        kill -TERM "$PROGRAM_PID"
    fi
    end_program "$subject" || return 1

    local figures client server startup=-
    figures=$("$observer" analyse --period-ms "$period" --arrivals "$dir/arrivals" \
        ${ticks:+--ticks "$ticks"}) || return 1
    client=$(counter_delta "$dir/client0" "$dir/client1")
    server=$(counter_delta "$dir/server0" "$dir/server1")
    if [[ $subject != harness ]]; then
        [[ -s $dir/startup ]] || {
            echo "bench: $subject's start-up was not seen" >&2
            return 1
        }
        startup=$(cat "$dir/startup")
    fi
    # The beats seen at the X server tell that this server and this tempo were measured.
    local beats=${figures#beats=} expected
    beats=${beats%% *}
    expected=$(awk -v w="$seconds" -v p="$period" 'BEGIN { printf "%d", w * 1000 / p }')
    if ((beats < expected * 9 / 10 - 1 || beats > expected * 11 / 10 + 1)); then
        echo "bench: $subject at $bpm BPM: $beats beats seen at the X server, $expected due" >&2
        return 1
    fi
    # subject bpm wall_ns client(cpu_ns timeslices ctx) server(same) startup_ms memory_kb
    # figures...
    echo "$subject $bpm $((t1 - t0)) $client $server $startup $memory $figures" >"$dir/row"
}

# measure SUBJECT BPM PAIR: appends a line to $SCRATCH/runs; a run that went wrong (a window
# that did not come, an X server lost to another on the same display number) is done again.
measure() {
    local dir=$SCRATCH/$1-$2-$3 attempt
    for attempt in 1 2 3; do
        if measure_once "$1" "$2" "$dir"; then
            awk -v pair="$3" '{ $3 = pair " " $3; print }' "$dir/row" >>"$SCRATCH/runs"
            return 0
        fi
        echo "bench: $1 at $2 BPM, attempt $attempt failed; program output:" >&2
        sed 's/^/  | /' "$dir/log" 2>/dev/null | tail -n 20 >&2
        stop_run
    done
    echo "bench: giving up on $1 at $2 BPM" >&2
    exit 1
}

started=$(date -u '+%Y-%m-%d %H:%M')
echo "${pairs} pair(s), interleaved, each run on its own Xvfb (observed:" \
    "${window[20]} s at 20 BPM, ${window[120]} s at 120, ${window[3000]} s at 3000)" >&2
: >"$SCRATCH/runs"
for ((pair = 1; pair <= pairs; pair++)); do
    for bpm in "${tempos[@]}"; do
        # the program's tick → pixels comes from the harness: the same windows, telling its ticks
        subjects=(tempolumen floor qt qttext) # the last: start-up and memory only
        [[ -n $before ]] && subjects+=(before)
        for subject in "${subjects[@]}" harness; do
            measure "$subject" "$bpm" "$pair"
        done
    done
    echo "  pair $pair done" >&2
done
finished=$(date -u '+%H:%M')
if [[ -n ${TEMPOLUMEN_BENCH_RUNS:-} ]]; then
    cp "$SCRATCH/runs" "$TEMPOLUMEN_BENCH_RUNS"
fi

if ((markdown)); then
    cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
    echo "Measured with \`bench/run.sh\` on ${started}–${finished} UTC: ${cpu}," \
        "$(nproc) cores, $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r);" \
        "${pairs} pairs, each program on an Xvfb of its own."
fi

# The tables: per pair, each figure's ratio to its reference in the same pair; the median of
# those ratios and their range, and the median and range of each figure.
awk -v pairs="$pairs" -v tempos="${tempos[*]}" '
function sorted(list, v,    n, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++) { t = v[i] + 0; for (j = i - 1; j >= 1 && v[j] + 0 > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
    return n
}
# "median (low–high)" of a list of numbers, in the given format; "—" for none
function summary(list, format,    v, n, m) {
    n = sorted(list, v)
    if (n == 0) return "—"
    m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    if (n == 1) return sprintf(format, m)
    return sprintf(format " (" format "–" format ")", m, v[1], v[n])
}
# the ratios of one subject to another, pair by pair, where both were measured
function ratios(a, b, key,    p, list) {
    list = ""
    for (p = 1; p <= pairs; p++) {
        if ((a, key, p) in fig && (b, key, p) in fig && fig[b, key, p] + 0 != 0) {
            list = list " " fig[a, key, p] / fig[b, key, p]
        }
    }
    return list
}
function figures(a, key,    p, list) {
    list = ""
    for (p = 1; p <= pairs; p++) if ((a, key, p) in fig) list = list " " fig[a, key, p]
    return list
}
function put(subject, key, pair, value) { if (value != "" && value != "-") fig[subject, key, pair] = value }
# a run'"'"'s "private/anonymous" kB, or "-" where it was not read
function memory(subject, pair, field,    m) {
    if (field == "-") return
    split(field, m, "/")
    put(subject, "memory", pair, m[1] / 1024)
    put(subject, "anon", pair, m[2] / 1024)
}
{
    subject = $1; bpm = $2; pair = $3
    if (subject == "qttext") {
        # no beat: its start-up and memory, nothing else
        starts[subject, pair] = starts[subject, pair] " " $11
        memory(subject, pair, $12)
        next
    }
    wall = $4 / 1e9
    delete f
    for (i = 13; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] }
    # the beats due in the sampled time (the count seen is checked above; at 20 BPM one beat
    # more or less in a short window would move the figure by a quarter)
    beats = wall * 1000 / int(60000 / bpm + 0.5)
    if (subject != "harness") {
        put(subject, bpm SUBSEP "cpu", pair, $5 / 1000 / beats)
        put(subject, bpm SUBSEP "share", pair, $5 / 1e9 / wall * 100)
        put(subject, bpm SUBSEP "xcpu", pair, $8 / 1000 / beats)
        put(subject, bpm SUBSEP "wake", pair, $7 / wall)
        put(subject, bpm SUBSEP "xwake", pair, $10 / wall)
        put(subject, bpm SUBSEP "on50", pair, f["onset_p50"])
        put(subject, bpm SUBSEP "on99", pair, f["onset_p99"])
        # start-up from every run; memory from the runs that read it
        starts[subject, pair] = starts[subject, pair] " " $11
        memory(subject, pair, $12)
    }
    if (subject != "tempolumen" && subject != "before") {
        # the program itself tells no ticks: its row takes the harness
        name = subject == "harness" ? "tempolumen" : subject
        put(name, bpm SUBSEP "t2p50", pair, f["t2p_p50"])
        put(name, bpm SUBSEP "t2p99", pair, f["t2p_p99"])
    }
}
END {
    # a pair'"'"'s start-up is the median of its runs'"'"' (one for each tempo)
    for (key in starts) {
        split(key, kk, SUBSEP)
        n = sorted(starts[key], v)
        fig[kk[1], "startup", kk[2]] = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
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
    nt = split(tempos, bpms, " ")
    # another build of the program, when one was measured beside it: its columns come first
    extra = before ? "| before: Tempolumen ÷ floor | before: Tempolumen " : ""
    for (b = 1; b <= nt; b++) {
        bpm = bpms[b]
        printf "\n**At %d BPM** (median over %d pair(s), range in brackets)\n\n", bpm, pairs
        print "| figure " extra "| Tempolumen ÷ floor | minimal Qt Widgets ÷ floor | Tempolumen | minimal Qt Widgets | xcb floor |"
        print "|---|---|---|---|---|---|" (before ? "---|---|" : "")
        for (k = 1; k <= 9; k++) {
            key = bpm SUBSEP keys[k]
            printf "| %s ", label[keys[k]]
            if (before) {
                printf "| %s | %s ", summary(ratios("before", "floor", key), "%.2f"),
                    summary(figures("before", key), format[keys[k]])
            }
            printf "| %s | %s | %s | %s | %s |\n",
                summary(ratios("tempolumen", "floor", key), "%.2f"),
                summary(ratios("qt", "floor", key), "%.2f"),
                summary(figures("tempolumen", key), format[keys[k]]),
                summary(figures("qt", key), format[keys[k]]),
                summary(figures("floor", key), format[keys[k]])
        }
    }
    printf "\n**Start-up and memory** (median over %d pair(s), range in brackets)\n\n", pairs
    extra = before ? "| before: Tempolumen ÷ minimal Qt Widgets | before: Tempolumen " : ""
    print "| figure " extra "| Tempolumen ÷ minimal Qt Widgets | Tempolumen ÷ minimal Qt Widgets with text | Tempolumen | minimal Qt Widgets | minimal Qt Widgets with text | xcb floor |"
    print "|---|---|---|---|---|---|---|" (before ? "---|---|" : "")
    label["startup"] = "exec → first window mapped (ms; Tempolumen: its about dialog)"
    format["startup"] = "%.1f"
    label["memory"] = "private (written) memory " memoryAge " s after exec (MB)"
    format["memory"] = "%.2f"
    label["anon"] = "anonymous memory " memoryAge " s after exec (MB)"
    format["anon"] = "%.2f"
    split("startup memory anon", more, " ")
    for (k = 1; k <= 3; k++) {
        key = more[k]
        printf "| %s ", label[key]
        if (before) {
            printf "| %s | %s ", summary(ratios("before", "qt", key), "%.2f"),
                summary(figures("before", key), format[key])
        }
        printf "| %s | %s | %s | %s | %s | %s |\n",
            summary(ratios("tempolumen", "qt", key), "%.2f"),
            summary(ratios("tempolumen", "qttext", key), "%.2f"),
            summary(figures("tempolumen", key), format[key]),
            summary(figures("qt", key), format[key]),
            summary(figures("qttext", key), format[key]),
            summary(figures("floor", key), format[key])
    }
}' memoryAge="$memory_age" before="${before:+1}" "$SCRATCH/runs"

if ((inprocess)); then
    echo
    echo "In process (beat_bench: the real windows and the measurement in one process)"
    echo
    start_private_x "$SCRATCH"
    "$bin/bench/beat_bench" --program "$bin/tempolumen" "${inprocess_options[@]}"
fi
