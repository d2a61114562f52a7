#!/usr/bin/env bash
# The photosensitivity warning says the same in the README, the installed manual page (as man
# renders it), the installed AppStream metadata and the package's description: the text of
# packaging/photosensitivity.txt, compared word for word with the spacing and line breaks left out.
# Usage: check_warning.sh <source dir> <build dir> <version>
set -euo pipefail
source_dir=$1
build=$2
version=$3

# shellcheck source=tests/packaging/make_deb.sh
source "$(dirname "$0")/make_deb.sh"
make_deb "$build" "$version"
prefix=$scratch/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
fi

words() { tr -s ' \n\t' ' ' | sed 's/^ //; s/ $//'; }
want=$(words <"$source_dir/packaging/photosensitivity.txt")
[[ -n $want ]] || { echo "FAIL: packaging/photosensitivity.txt is empty" >&2; exit 1; }

# The README: the first paragraph under its heading.
readme=$(awk '/^## Photosensitivity warning$/ { inside = 1; next }
              inside && /^$/ { if (seen) exit; next }
              inside { seen = 1; print }' "$source_dir/README.md" | words)
# The manual page: its WARNING section, rendered wide enough that no word is hyphenated.
manual=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$prefix/share/man/man1/tempolumen.1.gz" 2>/dev/null \
    | awk '/^WARNING$/ { inside = 1; next } inside && /^[A-Z]/ { exit } inside' | words)
# The metainfo: the paragraph that starts with the warning's label.
metainfo=$(tr '\n' ' ' <"$prefix/share/metainfo/io.github.tempolumen.Tempolumen.metainfo.xml" \
    | grep -o '<p>[^<]*Photosensitivity warning:[^<]*</p>' \
    | sed 's|<p>[^<]*Photosensitivity warning:||; s|</p>||' | words)
# The package: the description from its label on (dpkg indents continuation lines).
package=$(dpkg-deb -f "$deb" Description | sed -n '/Photosensitivity warning:/,$p' \
    | sed '1s/.*Photosensitivity warning://' | words)

declare -A found=([readme]=$readme [manual]=$manual [metainfo]=$metainfo [package]=$package)
failures=0
for where in readme manual metainfo package; do
    got=${found[$where]}
    if [[ $got != "$want" ]]; then
        echo "FAIL: the $where's warning differs from packaging/photosensitivity.txt" >&2
        echo "  want: $want" >&2
        echo "  got:  $got" >&2
        failures=$((failures + 1))
    fi
done
(( failures == 0 )) || exit 1
echo "one warning in the README, the manual page, the metadata and the package: $want"
