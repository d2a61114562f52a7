#!/usr/bin/env bash
# The manual page renders with man -l without a warning from groff (at 80 columns, where a too
# wide table would show), and carries the sections a reader looks for.
# Usage: check_manpage.sh <tempolumen.1.gz> <version>
set -euo pipefail
page=$1
version=$2

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for width in 80 120; do
    if ! LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -E UTF-8 -l "$page" \
            >"$scratch/page.$width" 2>"$scratch/warnings.$width"; then
        cat "$scratch/warnings.$width" >&2
        fail "man -l fails at $width columns"
    elif [[ -s $scratch/warnings.$width ]]; then
        cat "$scratch/warnings.$width" >&2
        fail "groff warns at $width columns"
    fi
done
rendered=$scratch/page.80
for heading in NAME SYNOPSIS DESCRIPTION "KEYS AND MOUSE" "EXIT STATUS" WARNING FILES ENVIRONMENT \
               "SEE ALSO"; do
    grep -qx "$heading" "$rendered" || fail "no section $heading"
done
grep -q "^ *tempolumen - " "$rendered" || fail "NAME does not read 'tempolumen - ...'"
grep -q "Tempolumen $version" "$rendered" || fail "the footer does not name version $version"
# The table has a row for each of the keys the program binds.
for key in F1 F5 F6 F7 F8 F9 F10 F12 Menu Return; do
    grep -q "^ *${key}[ ,]" "$rendered" || fail "the keys table has no row for $key"
done
grep -q "180 BPM" "$rendered" || fail "no photosensitivity warning naming 180 BPM"
too_wide=$(LC_ALL=C.UTF-8 grep -E '^.{81,}' "$rendered" || true)
[[ -z $too_wide ]] || fail "lines wider than 80 columns: $too_wide"

if (( failures > 0 )); then
    cat "$rendered" >&2
    exit 1
fi
echo "$(basename "$page") renders cleanly"
