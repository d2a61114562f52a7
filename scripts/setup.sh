#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given needs: build, run, test, screenshot.
# build is what the program and its package need (libxcb for the window manager hints the program
# sets itself, sd-bus for the start-up bus check, file for CPack's scan of the libraries the binary
# links); the benchmark's X11 client library and the damage extension's xcb library (built by
# ./test.sh and bench/run.sh) are test needs, as are the window managers of the end-to-end
# matrix, with feh, the wallpaper setter that fluxbox's stock start-up recommends (without one it
# puts a message window over the screen).
# Usage: scripts/setup.sh build run [test] [tidy]
set -euo pipefail

declare -A NEEDS=(
    [build]="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev qt6-svg-dev libgl-dev libxcb1-dev libsystemd-dev dpkg-dev file"
    [run]="libqt6gui6 fonts-dseg fonts-dejavu-core"
    [test]="libx11-dev libxcb-damage0-dev xvfb xauth xdotool x11-utils wmctrl openbox i3-wm icewm metacity mutter kwin-x11 xfwm4 fluxbox feh file desktop-file-utils appstream lintian devscripts man-db clang-format-14 shellcheck strace dbus-daemon dbus-bin at-spi2-core python3-pyatspi orca speech-dispatcher procps x11-xserver-utils libxrandr2 xserver-xephyr awesome weston xwayland"
    [tidy]="clang-tidy-14"
    [screenshot]="xvfb xauth xdotool x11-utils imagemagick"
)

wanted=()
for need in "$@"; do
    [[ -n "${NEEDS[$need]:-}" ]] || { echo "setup: unknown need '$need'" >&2; exit 2; }
    for pkg in ${NEEDS[$need]}; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || wanted+=("$pkg")
    done
done
[[ ${#wanted[@]} -eq 0 ]] && exit 0

echo "setup: installing ${wanted[*]}"
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "setup: these Debian packages are missing: ${wanted[*]}" >&2
    echo "setup: install them as root (apt-get install ${wanted[*]}) and run this again." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another install (an unattended upgrade, a second checkout setting up) may hold the lock: wait.
apt=(apt-get -o DPkg::Lock::Timeout=600)
if ! "${as_root[@]}" "${apt[@]}" install -y -q --no-install-recommends "${wanted[@]}"; then
    "${as_root[@]}" "${apt[@]}" update -q
    "${as_root[@]}" "${apt[@]}" install -y -q --no-install-recommends "${wanted[@]}" || {
        echo "setup: could not install: ${wanted[*]}" >&2
        exit 1
    }
fi
