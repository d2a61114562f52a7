#!/usr/bin/env bash
# Sets up what is missing, builds the normal and the sanitizer configuration (warnings as errors),
# checks the sources' format and the scripts, runs every test of both.
# CMAKE_BUILD_PARALLEL_LEVEL limits the build's jobs (all the cores by default),
# CTEST_PARALLEL_LEVEL the tests that run at once (four at most by default).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build run test
cores=$(nproc)
build_jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$cores}
# End-to-end tests each start their own X server; a few at a time keeps them honest on 2 cores.
test_jobs=${CTEST_PARALLEL_LEVEL:-$((cores > 4 ? 4 : cores))}
status=0
for preset in default sanitize; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$build_jobs"
done
echo "== format-check and shellcheck"
cmake --build --preset default --target format-check shellcheck || status=1
for preset in default sanitize; do
    echo "== $preset: tests"
    ctest --preset "$preset" -j "$test_jobs" || status=1
done
exit $status
