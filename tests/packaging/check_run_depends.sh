#!/usr/bin/env bash
# The package depends on exactly what the running program needs beyond the libraries it links:
# the program is started under its own Xvfb with QT_DEBUG_PLUGINS=1, taken past its about dialog
# to the strip, and what it has loaded is read from Qt's plugin log and /proc/<pid>/maps. Every Qt
# plugin and every font it loaded is in a package that Depends names, and every package that
# Depends names holds a file that the program has loaded.
# Usage: check_run_depends.sh <tempolumen binary> <build dir> <version>
set -euo pipefail
binary=$1
build=$2
version=$3
here=$(dirname "$0")

# shellcheck source=tests/packaging/make_deb.sh
source "$here/make_deb.sh"
make_deb "$build" "$version"
depends=$(dpkg-deb -f "$deb" Depends)
# One name per line; of alternatives ("a | b") each.
names=$(tr '|' ',' <<<"$depends" | tr ',' '\n' | sed 's/(.*)//; s/:any//; s/^ *//; s/ *$//' | sort -u)
package_scratch=$scratch

# shellcheck source=scripts/private_x.sh
source "$here/../../scripts/private_x.sh"
private_x_session
trap 'end_private_x_session; rm -rf "$package_scratch"' EXIT
start_private_x "$SCRATCH" || { echo "FAIL: no X server" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
wait_window() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
        kill -0 "$PROGRAM_PID" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

env -u QT_QPA_PLATFORM -u QT_PLUGIN_PATH -u FONTCONFIG_FILE QT_DEBUG_PLUGINS=1 \
    "$binary" >"$SCRATCH/program.log" 2>&1 &
PROGRAM_PID=$!
if ! wait_window '^About Tempolumen$'; then
    cat "$SCRATCH/program.log" >&2
    echo "FAIL: the about dialog did not appear" >&2
    exit 1
fi
xdotool key Return
if ! wait_window 'TemPolUmEn'; then
    tail -n 30 "$SCRATCH/program.log" >&2
    echo "FAIL: the strip did not appear after Return" >&2
    exit 1
fi
# The readout's font is opened when the strip is first painted.
for _ in $(seq 100); do
    grep -q '/usr/share/fonts/.*DSEG' "/proc/$PROGRAM_PID/maps" && break
    sleep 0.05
done
mapped=$(awk '$6 ~ /^\// {print $6}' "/proc/$PROGRAM_PID/maps" | sort -u)

# packages_of <file>...: "<file> <package>" for each file an installed package holds (asked by its
# real path, and without /usr, as dpkg may know a library from before /usr was merged).
packages_of() {
    local file real
    declare -A asked=()
    for file in "$@"; do
        real=$(readlink -f "$file")
        asked[$real]=$file
        asked[${real#/usr}]=$file
    done
    { dpkg -S "${!asked[@]}" 2>/dev/null || true; } | while IFS= read -r line; do
        [[ $line == *": /"* ]] || continue
        echo "${asked[${line#*: }]:-?} ${line%%[:,]*}"
    done | sort -u
}
plugins=$(sed -n 's|^qt.core.library: "\(/[^"]*/plugins/[^"]*\)" loaded library$|\1|p' "$SCRATCH/program.log" | sort -u)
[[ -n $plugins ]] || fail "QT_DEBUG_PLUGINS=1 shows no plugin loaded"
grep -q '/platforms/libqxcb\.so$' <<<"$plugins" || fail "the xcb platform plugin was not loaded: $plugins"
fonts=$(grep '^/usr/share/fonts/' <<<"$mapped" || true)
grep -q 'DSEG7' <<<"$fonts" || fail "the readout's seven-segment font was not loaded"
# shellcheck disable=SC2086 # one file a word; none has a space
owners=$(packages_of $mapped)
echo "plugins and fonts loaded:"
needed=()
for file in $plugins $fonts; do
    package=$(awk -v f="$file" '$1 == f {print $2; exit}' <<<"$owners")
    echo "  $file (${package:-no package})"
    if [[ -z $package ]]; then
        fail "$file is in no package"
    elif ! grep -qx "$package" <<<"$names"; then
        fail "$file is loaded, but its package $package is not in Depends: $depends"
    fi
    needed+=("$package")
done
for plugin in $plugins; do
    grep -qxF "$plugin" <<<"$mapped" || fail "Qt says it loaded $plugin, which the program has not mapped"
done

# Nothing more: each named package holds something that the running program has loaded.
for name in $names; do
    awk '{print $2}' <<<"$owners" | grep -qx "$name" \
        || fail "Depends names $name, which holds nothing the program loads"
done

if (( failures > 0 )); then
    echo "Depends: $depends" >&2
    exit 1
fi
echo "Depends names what the program loads, nothing more: $(printf '%s\n' "${needed[@]}" | sort -u | tr '\n' ' ')"
