#!/usr/bin/env bash
# Runs the beat benchmark against the real windows under a private X server and prints its table.
# Usage: bench/run.sh [--beats N] [--cpu-seconds S] [--tempos 120,320,...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build run test
cmake --preset default >/dev/null
cmake --build --preset default --target tempolumen beat_bench >/dev/null

source scripts/private_x.sh
private_x_session
start_private_x "$SCRATCH"
build/bench/beat_bench --program build/tempolumen "$@"
