#!/usr/bin/env bash
# Makes docs/screenshot.png, the picture in the README and the AppStream metadata: the strip a few
# beats after start, as the program draws it under its own Xvfb (1024 x 768).
# Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/private_x.sh
output=${1:-docs/screenshot.png}

scripts/setup.sh build run screenshot
cmake --preset release >/dev/null # as run.sh: the program alone
cmake --build --preset release --target tempolumen

private_x_session

start_private_x "$SCRATCH"

env -u QT_QPA_PLATFORM build-release/tempolumen >"$SCRATCH/program.log" 2>&1 &
PROGRAM_PID=$!

# window_of <title pattern>: the id of the first top-level window whose title matches, or nothing.
window_of() { xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\".*/\1/p" | head -n 1; }
wait_for() { # wait_for <what> <command...>: retries the command for up to 10 s
    local what=$1; shift
    for _ in $(seq 100); do
        "$@" && return 0
        kill -0 "$PROGRAM_PID" 2>/dev/null || break
        sleep 0.1
    done
    cat "$SCRATCH/program.log" >&2
    echo "screenshot: $what" >&2
    exit 1
}
about_shown() { [[ -n $(window_of 'About Tempolumen') ]]; }
about_gone() { ! xwininfo -id "$(window_of 'About Tempolumen')" 2>/dev/null | grep -q 'IsViewable'; }
strip_shown() { # the program's one viewable window other than the about dialog
    local id
    strip=
    for id in $(xdotool search --onlyvisible --class '^Tempolumen$' 2>/dev/null); do
        [[ $(xdotool getwindowname "$id") == 'About Tempolumen' ]] || strip=$id
    done
    [[ -n $strip ]]
}

wait_for "the about dialog did not appear" about_shown
sleep 0.5
xdotool key Return
# Keys may not reach it without a window manager: then its OK button.
for _ in $(seq 20); do about_gone && break; sleep 0.1; done
about_gone || xdotool mousemove 510 523 click 1
wait_for "the about dialog did not go" about_gone
wait_for "the strip did not appear" strip_shown

sleep 2.2 # four beats and a bit at the starting 120 BPM

geometry=$(xwininfo -id "$strip")
value() { sed -n "s/^ *$1: *\([0-9-]*\)$/\1/p" <<<"$geometry"; }
crop="$(value Width)x$(value Height)+$(value 'Absolute upper-left X')+$(value 'Absolute upper-left Y')"
mkdir -p "$(dirname "$output")"
import -window root -crop "$crop" +repage -strip "$output"
echo "screenshot: $output ($crop of the screen)"
