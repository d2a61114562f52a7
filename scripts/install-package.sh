#!/usr/bin/env bash
# Installs Tempolumen's Debian package with apt-get (which brings what it depends on), or removes
# it again: as root, or through sudo otherwise, as setup.sh does.
# Usage: scripts/install-package.sh <tempolumen_*.deb>
#        scripts/install-package.sh --remove
set -euo pipefail

usage() { echo "usage: $0 <tempolumen_*.deb> | --remove" >&2; exit 2; }
(( $# == 1 )) || usage
if [[ $1 == --remove ]]; then
    action=(remove -y tempolumen)
else
    [[ $1 != -* ]] || usage
    # A glob that matched nothing arrives as itself.
    [[ -f $1 ]] || { echo "install-package: no package '$1' (made by: cd build-release && cpack -G DEB)" >&2; exit 1; }
    # apt-get takes a file only by a path, not a bare name.
    action=(install -y "$(realpath "$1")")
fi

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-package: not root and no sudo: run it as root (apt-get ${action[*]})" >&2
    exit 1
fi
"${as_root[@]}" apt-get "${action[@]}"
