#!/usr/bin/env bash
# Runs the beat benchmark against the real windows under a private X server and prints its table.
# Usage: bench/run.sh [--beats N] [--cpu-seconds S] [--tempos 120,320,...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build run test
cmake --preset default >/dev/null
cmake --build --preset default --target tempolumen beat_bench >/dev/null


Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>/tmp/tempolumen-bench-display.$$ >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f /tmp/tempolumen-bench-display.$$' EXIT
for _ in $(seq 100); do
    [[ -s /tmp/tempolumen-bench-display.$$ ]] && break
    sleep 0.05
done
export DISPLAY=":$(head -n1 /tmp/tempolumen-bench-display.$$)"
build/bench/beat_bench --program build/tempolumen "$@"
