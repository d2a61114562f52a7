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

# -- The icons in the hicolor theme, named by the id
png=$prefix/share/icons/hicolor/32x32/apps/$id.png
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
if [[ -f $png ]]; then
    # PNG signature, IHDR 32 x 32, 8 bits RGBA (the XPM's transparent corners kept).
    header=$(od -An -tx1 -N26 "$png" | tr -d ' \n')
    [[ ${header:0:16} == 89504e470d0a1a0a ]] || fail "$png is not a PNG"
    [[ ${header:32:16} == 0000002000000020 ]] || fail "$png is not 32 x 32 (IHDR ${header:32:16})"
    [[ ${header:48:4} == 0806 ]] || fail "$png is not 8-bit RGBA (bit depth, colour type ${header:48:4})"
else
    fail "32x32 icon $png missing"
fi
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
    grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" \
        || fail "metainfo has no release entry for version $version"
else
    fail "metainfo $metainfo missing"
fi

# -- The licence the metadata names
[[ -s $prefix/share/doc/tempolumen/copyright ]] || fail "share/doc/tempolumen/copyright missing"

if (( failures > 0 )); then
    echo "$failures problem(s) in the installed tree:" >&2
    (cd "$prefix" && find . -type f | sort) >&2
    exit 1
fi
echo "installed tree is complete and consistent"
