#!/usr/bin/env bash
# The running program's windows carry the class the desktop entry's StartupWMClass= names, so a
# launcher or task bar groups them with the entry. Starts the program under its own Xvfb and
# reads WM_CLASS of its first window (the about dialog).
# Usage: check_window_class.sh <tempolumen binary> <packaging source dir>
set -euo pipefail
binary=$1
packaging=$2
# shellcheck source=scripts/private_x.sh
source "$(dirname "$0")/../../scripts/private_x.sh"

shopt -s nullglob
desktops=("$packaging"/*.desktop)
(( ${#desktops[@]} == 1 )) || { echo "FAIL: expected one desktop file in $packaging" >&2; exit 1; }
wanted=$(sed -n 's/^StartupWMClass=//p' "${desktops[0]}")
[[ -n $wanted ]] || { echo "FAIL: ${desktops[0]} has no StartupWMClass=" >&2; exit 1; }

private_x_session

start_private_x "$SCRATCH" || { echo "FAIL: no X server" >&2; exit 1; }

env -u QT_QPA_PLATFORM "$binary" >"$SCRATCH/program.log" 2>&1 &
PROGRAM_PID=$!

window=
for _ in $(seq 100); do
    window=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "About Tempolumen".*/\1/p' | head -n 1)
    [[ -n $window ]] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $window ]]; then
    cat "$SCRATCH/program.log" >&2
    echo "FAIL: no 'About Tempolumen' window appeared" >&2
    exit 1
fi

# WM_CLASS(STRING) = "instance", "class"
line=$(xprop -id "$window" WM_CLASS)
echo "$line"
class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$line")
if [[ $class != "$wanted" ]]; then
    echo "FAIL: the window class is '$class', the desktop entry's StartupWMClass is '$wanted'" >&2
    exit 1
fi
echo "window class '$class' matches StartupWMClass"
