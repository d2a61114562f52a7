#!/usr/bin/env bash
# The package builds without the benchmark and its X11 client library: a fresh configuration
# with the benchmark and the tests off, where CMake is not allowed to find X11, builds and makes
# the .deb. (A find_package(X11 REQUIRED) anywhere in it would stop the configuration.)
# Usage: check_without_bench.sh <source dir>
set -euo pipefail
source_dir=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build=$scratch/build
run() {
    if ! "$@" >"$scratch/log" 2>&1; then
        cat "$scratch/log" >&2
        echo "FAIL: $*" >&2
        exit 1
    fi
}
run cmake -S "$source_dir" -B "$build" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEMPOLUMEN_BUILD_BENCH=OFF -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
jobs=$(nproc)
run cmake --build "$build" -j $(( jobs > 6 ? 6 : jobs ))
run cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/deb"
compgen -G "$scratch/deb/tempolumen_*.deb" >/dev/null || { echo "FAIL: no .deb made" >&2; exit 1; }
echo "built and packaged without the benchmark and X11"
