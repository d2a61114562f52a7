# shellcheck shell=bash
# Sourced by the package checks: make_deb <build dir> <version> makes the build's Debian package
# in a scratch folder that goes when the script ends; sets scratch and deb (the package's path).
make_deb() {
    local build=$1 version=$2
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1; then
        cat "$scratch/cpack.log" >&2
        echo "FAIL: cpack failed" >&2
        exit 1
    fi
    # shellcheck disable=SC2034 # the checks that source this read it
    deb=$scratch/tempolumen_${version}_$(dpkg --print-architecture).deb
}
