#!/usr/bin/env bash
# The uninstall target takes a `cmake --install` of the build away again: each case installs into
# a scratch prefix laid out as a user's ~/.local might be, uninstalls, and finds the prefix as it
# was (every path and its mode), with what others put there kept and the folders that were there
# before kept, empty or not. After a staged install (DESTDIR, as cpack makes one) it refuses and
# removes nothing: the manifest then names the files as they would lie under /usr.
# Usage: check_uninstall.sh <build dir>
set -euo pipefail
build=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
tree() { if [[ -e $1 ]]; then (cd "$1" && find . -printf '%M %p\n' | sort); else echo "(none)"; fi; }
install_into() { cmake --install "$build" --prefix "$1" >>"$scratch/log" 2>&1; }
uninstall() { cmake --build "$build" --target uninstall >>"$scratch/log" 2>&1; }

# case <name> <prefix> <installs>: the prefix as it is now must come back after <installs>
# installs into it and one uninstall.
case_() {
    local name=$1 prefix=$2 installs=$3 before after
    before=$(tree "$prefix")
    for (( i = 0; i < installs; i++ )); do
        install_into "$prefix" || { fail "$name: cmake --install failed"; return; }
    done
    [[ -x $prefix/bin/tempolumen ]] || fail "$name: the install put no bin/tempolumen"
    uninstall || { fail "$name: uninstall failed"; return; }
    after=$(tree "$prefix")
    [[ $after == "$before" ]] || fail "$name: the prefix is not as before:
$(diff <(echo "$before") <(echo "$after"))"
}

# A prefix that did not exist: it goes with the install.
case_ "a new prefix" "$scratch/new/.local" 1
# A user's ~/.local: share/ and an empty share/icons were there, and another program's entry.
lived=$scratch/lived/.local
mkdir -p "$lived/share/icons" "$lived/share/applications"
echo "[Desktop Entry]" >"$lived/share/applications/other.desktop"
case_ "an existing prefix with folders of its own" "$lived" 1
# Installed twice over (an update): the second install makes no folder, yet the first one's go.
case_ "installed twice" "$scratch/twice/.local" 2

# What the user put into a folder the install made stays, and so does that folder.
mine=$scratch/mine/.local
install_into "$mine" || fail "mine: cmake --install failed"
echo "#!/bin/sh" >"$mine/bin/my-script"
uninstall || fail "mine: uninstall failed"
[[ -f $mine/bin/my-script ]] || fail "uninstall removed a file it did not install"
[[ ! -e $mine/bin/tempolumen ]] || fail "uninstall left bin/tempolumen"
[[ ! -e $mine/share ]] || fail "uninstall left the folder share/, which the install made: $(tree "$mine/share")"

# A staged install: refused, nothing removed, neither under the stage nor where it points.
stage=$scratch/stage
DESTDIR=$stage install_into "$scratch/target" || fail "staged: cmake --install failed"
staged_before=$(tree "$stage")
if uninstall; then
    fail "uninstall after a staged install went ahead"
fi
grep -q "staged" "$scratch/log" || fail "uninstall after a staged install did not say why it refused"
[[ $(tree "$stage") == "$staged_before" ]] || fail "uninstall after a staged install changed the stage"
# Nothing more to take away: it says so and fails, rather than pass silently.
rm -f "$build/install_manifest.txt" "$build/install_folders.txt"
if uninstall; then
    fail "uninstall without an install went ahead"
fi

if (( failures > 0 )); then
    echo "--- install and uninstall output:" >&2
    tail -n 60 "$scratch/log" >&2
    exit 1
fi
echo "uninstall takes every install away, and only what it made"
