#!/usr/bin/env bash
# Instructions per beat, by function: the real windows and beat handler (beat_bench --serve-bpm)
# under callgrind for two lengths of time; the difference between the two runs, divided by the
# difference in beats, leaves start-up and the end out.
# Usage: bench/beat_profile.sh [BPM] [TOP]   (default 3000 BPM, the 40 costliest functions)
# Environment: TEMPOLUMEN_BENCH_BUILD=DIR as for run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bpm=${1:-3000}
top=${2:-40}

if [[ -z ${TEMPOLUMEN_BENCH_BUILD:-} ]]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target beat_bench >/dev/null
    TEMPOLUMEN_BENCH_BUILD=build
fi
command -v valgrind >/dev/null || {
    echo "bench/beat_profile.sh: needs valgrind" >&2
    exit 1
}
source scripts/private_x.sh
private_x_session
start_private_x "$SCRATCH"
export XDG_RUNTIME_DIR=$SCRATCH QT_ACCESSIBILITY=0

# inclusive FILE: "instructions<TAB>function" for every function, inclusive of what it calls
inclusive() {
    callgrind_annotate --auto=no --inclusive=yes --threshold=100 "$1" 2>/dev/null |
        sed -nE 's/^ *([0-9,]+) \( *[0-9.]+%\) +(.*)$/\1\t\2/p' | sed -E 's/ \[[^]]*\]$//' |
        awk -F'\t' '{ gsub(",", "", $1); print $1 "\t" $2 }'
}

for seconds in 4 20; do
    valgrind --tool=callgrind --callgrind-out-file="$SCRATCH/cg-$seconds" \
        "$TEMPOLUMEN_BENCH_BUILD/bench/beat_bench" --serve-bpm "$bpm" --serve-seconds "$seconds" \
        --ticks "$SCRATCH/ticks-$seconds" >/dev/null 2>&1
    inclusive "$SCRATCH/cg-$seconds" >"$SCRATCH/incl-$seconds"
done
beats=$(($(wc -l <"$SCRATCH/ticks-20") - $(wc -l <"$SCRATCH/ticks-4")))
echo "At $bpm BPM, $beats beats apart; instructions per beat, inclusive of the functions called."
echo "The beat is runFor's figure (the event loop serving the strip); the totals also hold the"
echo "harness writing out its tick list."
awk -F'\t' -v beats="$beats" 'NR == FNR { before[$2] = $1; next }
    { per = ($1 - before[$2]) / beats; if (per >= 20) printf "%9.0f  %s\n", per, substr($2, 1, 160) }' \
    "$SCRATCH/incl-4" "$SCRATCH/incl-20" | sort -rn | head -n "$top"
