#!/usr/bin/env bash
# Sets up what is missing, builds the normal and the sanitizer configuration (warnings as errors),
# checks the sources' format and the scripts, runs every test of both.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build run test
jobs=$(nproc)
status=0
for preset in default sanitize; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done
echo "== format-check and shellcheck"
cmake --build --preset default --target format-check shellcheck || status=1
for preset in default sanitize; do
    echo "== $preset: tests"
    # End-to-end tests each start their own X server; a few at a time keeps them honest on 2 cores.
    ctest --preset "$preset" -j "$(( jobs > 4 ? 4 : jobs ))" || status=1
done
exit $status
