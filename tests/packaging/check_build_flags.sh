#!/usr/bin/env bash
# The build type and the flags of a packager's configuration, read from what CMake configures
# (no build): without a build type the build is RelWithDebInfo and configure says so, with the
# distribution's hardening; the user's own compiler and linker flags, given on the command line
# or in the environment, come after the build type's and the distribution's, so that they win.
# Usage: check_build_flags.sh <source dir>
set -euo pipefail
source_dir=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# configure <name> [env assignments...] -- [cmake options...]: configures the sources with the
# default generator into $scratch/<name>; sets log, compile (main.cpp's compile command) and link
# (the program's link command).
configure() {
    local name=$1
    shift
    local assignments=()
    while [[ $1 != -- ]]; do
        assignments+=("$1")
        shift
    done
    shift
    local out=$scratch/$name
    log=$out.log
    if ! env -u CMAKE_GENERATOR -u CMAKE_BUILD_TYPE -u CXXFLAGS -u LDFLAGS "${assignments[@]}" \
            cmake -S "$source_dir" -B "$out" -DBUILD_TESTING=OFF -DTEMPOLUMEN_BUILD_BENCH=OFF "$@" \
            >"$log" 2>&1; then
        cat "$log" >&2
        fail "$name: configure failed"
        compile='' link=''
        return
    fi
    compile=$(grep '"command": .*/app/main\.cpp"' "$out/compile_commands.json" || true)
    link=$(cat "$out/app/CMakeFiles/tempolumen.dir/link.txt")
}
# last_of <pattern> <command>: the last word of the command that matches the pattern.
last_of() { tr ' ' '\n' <<<"$2" | grep -E -- "$1" | tail -n 1 || true; }
# after <first> <second> <command>: the last <second> comes after the last <first>.
after() {
    local words first=-1 second=-1 i=0
    read -ra words <<<"$3"
    for word in "${words[@]}"; do
        [[ $word == "$1" ]] && first=$i
        [[ $word == "$2" ]] && second=$i
        i=$((i + 1))
    done
    (( first >= 0 && second > first ))
}

# -- No build type: RelWithDebInfo, said at configure time, with hardening; the user's flags last
configure no-type -- "-DCMAKE_CXX_FLAGS=-O3 -DUSER_FLAG" -DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,norelro
grep -q 'No CMAKE_BUILD_TYPE given: building RelWithDebInfo' "$log" \
    || fail "no build type: configure does not say that it builds RelWithDebInfo"
grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$scratch/no-type/CMakeCache.txt" \
    || fail "no build type: the cache does not hold RelWithDebInfo"
[[ $compile == *" -g "* ]] || fail "no build type: no debug information: $compile"
[[ $compile == *"-D_FORTIFY_SOURCE="* && $compile == *"-fstack-protector-strong"* ]] \
    || fail "no build type: no hardening: $compile"
[[ $(last_of '^-O' "$compile") == -O3 ]] || fail "no build type: -O3 does not win: $compile"
after -fstack-protector-strong -DUSER_FLAG "$compile" \
    || fail "no build type: the user's flags come before the distribution's: $compile"
after -Wl,-z,relro -Wl,-z,norelro "$link" \
    || fail "no build type: the user's linker flags come before the distribution's: $link"
[[ $(last_of '^-O' "$link") == -O3 ]] || fail "no build type: the link does not see -O3: $link"

# -- CXXFLAGS in the environment, as a packaging tool passes them, over Release's -O3
configure env-flags CXXFLAGS=-O1 -- -DCMAKE_BUILD_TYPE=Release
[[ $(last_of '^-O' "$compile") == -O1 ]] || fail "Release, CXXFLAGS=-O1: -O1 does not win: $compile"

# -- A build type given is kept and not announced as a default; Debug stays unoptimised
configure debug -- -DCMAKE_BUILD_TYPE=Debug
grep -q 'No CMAKE_BUILD_TYPE given' "$log" && fail "Debug: configure says no build type was given"
grep -q 'Build type: Debug' "$log" || fail "Debug: configure does not say the build type"
[[ -z $(last_of '^-O[1-3s]' "$compile") ]] || fail "Debug: optimised: $compile"

(( failures == 0 )) || exit 1
echo "build type and flags as a packager expects"
