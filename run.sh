#!/usr/bin/env bash
# Sets up what is missing, builds the program (only it, in build-release/: the README's install
# builds its package there too; ./test.sh builds the tests and the benchmark in build/), and
# starts Tempolumen.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build run
cmake --preset release >/dev/null
cmake --build --preset release --target tempolumen
exec build-release/tempolumen
