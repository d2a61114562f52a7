#!/usr/bin/env bash
# `cmake --install` of a built tree into a scratch prefix: every file lands in its place, the
# desktop entry and the AppStream metadata pass their validators, and the one id agrees
# everywhere (desktop file name, Icon=, icon file names, metadata id and launchable).
# Usage: check_install.sh <build dir> <version>
set -euo pipefail
build=$1
version=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr
if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# -- The program
[[ -f $prefix/bin/tempolumen && -x $prefix/bin/tempolumen ]] || fail "bin/tempolumen missing or not executable"

# -- The desktop entry; its name gives the id the rest must use
shopt -s nullglob
desktops=("$prefix"/share/applications/*.desktop)
if (( ${#desktops[@]} != 1 )); then
    fail "expected one desktop file in share/applications, found ${#desktops[@]}"
    exit 1
fi
desktop=${desktops[0]}
id=$(basename "$desktop" .desktop)
echo "id: $id"
[[ $id =~ ^[A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*){2,}$ ]] || fail "'$id' is not a reverse-DNS id"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
entry() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[[ $(entry Type) == Application ]] || fail "Type= is not Application"
[[ $(entry Name) == Tempolumen ]] || fail "Name= is '$(entry Name)'"
[[ $(entry Icon) == "$id" ]] || fail "Icon= is '$(entry Icon)', not the id '$id'"
[[ $(entry Terminal) == false ]] || fail "Terminal= is not false"
exec_command=$(entry Exec)
exec_command=${exec_command%% *}
[[ -x $prefix/bin/$exec_command ]] || fail "Exec= runs '$exec_command', which is not installed in bin/"
# Which class the running program's window has is checked by check_window_class.sh.
[[ -n $(entry StartupWMClass) ]] || fail "no StartupWMClass="

# -- The icons in the hicolor theme, named by the id: the sizes the theme asks for, and scalable
# (test_theme_icons checks how they are drawn)
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [[ ! -f $png ]]; then
        fail "${size}x${size} icon $png missing"
        continue
    fi
    # PNG signature, IHDR size x size, 8 bits RGBA (the transparent margin kept).
    header=$(od -An -tx1 -N26 "$png" | tr -d ' \n')
    printf -v want '%08x%08x' "$size" "$size"
    [[ ${header:0:16} == 89504e470d0a1a0a ]] || fail "$png is not a PNG"
    [[ ${header:32:16} == "$want" ]] || fail "$png is not $size x $size (IHDR ${header:32:16})"
    [[ ${header:48:4} == 0806 ]] || fail "$png is not 8-bit RGBA (bit depth, colour type ${header:48:4})"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
if [[ -f $svg ]]; then
    grep -q '<svg[ >]' "$svg" || fail "$svg has no <svg> element"
else
    fail "scalable icon $svg missing"
fi

# -- The AppStream metadata, named by the id and pointing back at the desktop entry
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if [[ -f $metainfo ]]; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejects $metainfo"
    # The tree as a software centre reads it: the launchable's desktop file must be there.
    appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree rejects the installed tree"
    element() { sed -n "s|.*<$1>\(.*\)</$1>.*|\1|p" "$metainfo" | head -n 1; }
    [[ $(element id) == "$id" ]] || fail "metainfo <id> is '$(element id)', not '$id'"
    launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
    [[ $launchable == "$id.desktop" ]] || fail "metainfo launchable is '$launchable', not '$id.desktop'"
    [[ $(element binary) == "$exec_command" ]] || fail "metainfo provides binary '$(element binary)', not '$exec_command'"
    # The release: this version, on the date of the changelog's newest entry.
    changelog_date=$(zcat "$prefix/share/doc/tempolumen/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -n 1)
    release_date=$(date -u -d "$changelog_date" +%F 2>/dev/null || echo "?")
    grep -q "<release version=\"$version\" date=\"$release_date\"" "$metainfo" \
        || fail "metainfo has no release entry for version $version dated $release_date (the changelog's)"
    grep -q '<content_rating type="oars-1\.1"' "$metainfo" || fail "metainfo has no OARS content rating"
    grep -qi 'photosensitiv' "$metainfo" || fail "metainfo carries no photosensitivity warning"
    # The project has no public home yet: an address here would point nowhere.
    addresses=$(grep -o 'https\?://[^<" ]*' "$metainfo" || true)
    [[ -z $addresses ]] || fail "metainfo names addresses that lead nowhere yet: $addresses"
else
    fail "metainfo $metainfo missing"
fi

# -- The licence the metadata names, the changelog and the manual page (check_manpage.sh reads it)
[[ -s $prefix/share/doc/tempolumen/copyright ]] || fail "share/doc/tempolumen/copyright missing"
gzip -t "$prefix/share/doc/tempolumen/changelog.gz" 2>/dev/null || fail "share/doc/tempolumen/changelog.gz missing or broken"
gzip -t "$prefix/share/man/man1/tempolumen.1.gz" 2>/dev/null || fail "share/man/man1/tempolumen.1.gz missing or broken"

# -- The per-user install of the README strips the binary, and the compiler's notes with it
stripped=$scratch/stripped
if cmake --install "$build" --prefix "$stripped" --strip >"$scratch/install-strip.log" 2>&1; then
    what=$(file -b "$stripped/bin/tempolumen")
    [[ $what == *", stripped"* ]] || fail "--strip left the binary unstripped: $what"
    if objdump -h "$stripped/bin/tempolumen" | grep -qw '\.comment'; then
        fail "--strip left the .comment section in the binary"
    fi
else
    cat "$scratch/install-strip.log" >&2
    fail "cmake --install --strip failed"
fi

if (( failures > 0 )); then
    echo "$failures problem(s) in the installed tree:" >&2
    (cd "$prefix" && find . -type f | sort) >&2
    exit 1
fi
echo "installed tree is complete and consistent"
