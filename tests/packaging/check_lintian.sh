#!/usr/bin/env bash
# What a distribution reviewer runs on the package: lintian with every tag shown, experimental and
# pedantic ones included. Any tag fails; the package carries no overrides (should one ever be
# needed, packaged with its reason, lintian's unused-override catches it going stale).
# Usage: check_lintian.sh <build dir> <version>
set -euo pipefail
build=$1
version=$2

# shellcheck source=tests/packaging/make_deb.sh
source "$(dirname "$0")/make_deb.sh"
make_deb "$build" "$version"

# lintian says so on stderr when run as root; that is the test's set-up, not the package.
status=0
lintian -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental \
    "$deb" 2> >(grep -v 'running with root privileges is not recommended' >&2) || status=$?
if (( status != 0 )); then
    echo "FAIL: lintian reports tags on $(basename "$deb") (exit $status)" >&2
    exit 1
fi
echo "lintian: $(basename "$deb") is clean"
