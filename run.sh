#!/usr/bin/env bash
# Sets up what is missing, builds the program (only it: ./test.sh builds the tests and the
# benchmark), and starts Tempolumen.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build run
# The benchmark needs the X11 client library, a test need; leaving it out here keeps it so.
cmake --preset default -DTEMPOLUMEN_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default --target tempolumen
exec build/tempolumen
