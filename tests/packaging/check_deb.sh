#!/usr/bin/env bash
# CPack's Debian package of a built tree: its file name, its control fields, its dependencies
# (each named once: the libraries from the scan, the run-time needs it cannot see), and that it
# carries the installed tree under /usr.
# Usage: check_deb.sh <build dir> <version>
set -euo pipefail
build=$1
version=$2

# shellcheck source=tests/packaging/make_deb.sh
source "$(dirname "$0")/make_deb.sh"
make_deb "$build" "$version"

if [[ ! -f $deb ]]; then
    ls -l "$scratch" >&2
    echo "FAIL: $(basename "$deb") was not made" >&2
    exit 1
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
field() { dpkg-deb -f "$deb" "$1"; }

[[ $(field Package) == tempolumen ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Section) ]] || fail "no Section"
[[ -n $(field Description) ]] || fail "no Description"

depends=$(field Depends)
echo "Depends: $depends"
# One dependency per line, without version constraints or alternatives' spaces.
names=$(tr '|' ',' <<<"$depends" | tr ',' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//')
for package in fonts-dseg fonts-dejavu-core libqt6widgets6 libqt6gui6 libqt6core6; do
    grep -qx "$package" <<<"$names" || fail "Depends does not name $package"
done
# dpkg-shlibdeps ran: the C++ runtime comes only from scanning the binary.
grep -qx 'libstdc++6' <<<"$names" || fail "Depends lacks libstdc++6: were the libraries scanned?"
# One source per dependency: a package named twice comes from a hand list and the scan both.
twice=$(sort <<<"$names" | uniq -d)
[[ -z $twice ]] || fail "Depends names more than once: $twice"
# The extended description as dpkg shows it: every line within 80 columns.
wide=$(field Description | awk 'length > 80')
[[ -z $wide ]] || fail "Description lines over 80 columns: $wide"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/tempolumen \
            ./usr/share/applications/io.github.tempolumen.Tempolumen.desktop \
            ./usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/io.github.tempolumen.Tempolumen.png \
            ./usr/share/icons/hicolor/scalable/apps/io.github.tempolumen.Tempolumen.svg \
            ./usr/share/metainfo/io.github.tempolumen.Tempolumen.metainfo.xml \
            ./usr/share/man/man1/tempolumen.1.gz \
            ./usr/share/doc/tempolumen/changelog.gz \
            ./usr/share/doc/tempolumen/copyright; do
    grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
# Nothing outside /usr (a stray install rule with an absolute destination would land there).
stray=$(grep -v '^\./$' <<<"$contents" | grep -v '^\./usr/' || true)
[[ -z $stray ]] || fail "files outside /usr: $stray"

if (( failures > 0 )); then
    dpkg-deb -I "$deb" >&2
    exit 1
fi
echo "$(basename "$deb") is complete"
