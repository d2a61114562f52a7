# shellcheck shell=bash
# Sourced by the benchmark's scripts.
# build_programs TARGET...: unless TEMPOLUMEN_BENCH_BUILD names a build folder whose programs are
# used as they are (the smoke test's way), sets up what is missing and builds the targets in the
# default preset's folder; sets TEMPOLUMEN_BENCH_BUILD to the folder either way.
build_programs() {
    if [[ -n ${TEMPOLUMEN_BENCH_BUILD:-} ]]; then
        return 0
    fi
    scripts/setup.sh build run test
    cmake --preset default >/dev/null
    cmake --build --preset default --target "$@" >/dev/null
    TEMPOLUMEN_BENCH_BUILD=build
}
