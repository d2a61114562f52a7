#!/usr/bin/env bash
# The program is built with the distribution's hardening: hardening-check (devscripts) reads PIE,
# the stack protector, read-only relocations and immediate binding from the binary. Fortified
# calls can only be seen where the compiler needed a checked one, so _FORTIFY_SOURCE is also
# checked on the compile commands of the program's sources.
# Control flow protection is not among Debian 12's dpkg-buildflags (nor stack clash protection,
# which hardening-check only reports).
# Usage: check_hardening.sh <tempolumen binary> <build dir>
set -euo pipefail
binary=$1
build=$2

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

hardening-check --nofortify --nocfprotection "$binary" \
    || fail "hardening-check finds a protection missing"

commands=$build/compile_commands.json
[[ -s $commands ]] || { echo "FAIL: no $commands" >&2; exit 1; }
# One compile command per line in CMake's file; each of the program's must carry the flag.
program=$(grep '"command":' "$commands" | grep -v '/tests/\|/bench/' || true)
[[ -n $program ]] || fail "no compile commands for the program in $commands"
unfortified=$(grep -v -- '-D_FORTIFY_SOURCE=[23]' <<<"$program" | sed 's/.* -c //' || true)
[[ -z $unfortified ]] || fail "compiled without _FORTIFY_SOURCE: $unfortified"
unprotected=$(grep -v -- '-fstack-protector-strong' <<<"$program" | sed 's/.* -c //' || true)
[[ -z $unprotected ]] || fail "compiled without -fstack-protector-strong: $unprotected"

(( failures == 0 )) || exit 1
echo "$(basename "$binary") has the distribution's hardening"
