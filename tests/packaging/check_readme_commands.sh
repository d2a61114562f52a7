#!/usr/bin/env bash
# A newcomer's path through the README, run as written in a clone of the sources (with the
# working tree's changes): ./run.sh, which builds the program and then, without an X display,
# must end saying so; then every fenced command of the README's Install section, in order, taken
# from the README itself, with pkg-config blind to the test needs' libraries. apt-get is stood in
# for by a recorder that checks the package it is given, so nothing is installed on this machine,
# and HOME is a scratch one, which the section's own uninstall must leave as it was. Last,
# scripts/install-package.sh as a user without root.
# Usage: check_readme_commands.sh <source dir>
set -euo pipefail
source_dir=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

src=$scratch/tempolumen
git clone --quiet --no-hardlinks "$source_dir" "$src"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard \
    | tar -C "$source_dir" --null -T - --ignore-failed-read -cf - 2>/dev/null \
    | tar -C "$src" -xf -

# The stand-ins: apt-get notes its arguments and checks that each package file it is given is one.
fake=$scratch/bin
mkdir -p "$fake"
cat >"$fake/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STANDIN_LOG"
for arg in "$@"; do
    if [[ $arg == *.deb ]]; then
        [[ $arg == /* || $arg == ./* ]] || { echo "apt-get: '$arg' is not a path" >&2; exit 100; }
        dpkg-deb --info "$arg" >/dev/null || exit 100
    fi
done
STANDIN
chmod +x "$fake/apt-get"
export STANDIN_LOG=$scratch/apt-get.log
: >"$STANDIN_LOG"

# This machine has the test needs too; a fresh one after ./run.sh has only the build and run
# needs. pkg-config is what would miss a library first (the benchmark's xcb-damage did): here it
# sees every library but those of the test needs.
test_needs=$(sed -n 's/^ *\[test\]="\(.*\)"$/\1/p' "$src/scripts/setup.sh")
[[ -n $test_needs ]] || fail "scripts/setup.sh names no test needs"
pc_dir=$scratch/pkgconfig
mkdir -p "$pc_dir"
# shellcheck disable=SC2086 # one package a word
hidden=$(dpkg -L $test_needs 2>/dev/null | grep '\.pc$' | sort -u || true)
IFS=: read -ra pc_path <<<"$(pkg-config --variable pc_path pkg-config)"
for dir in "${pc_path[@]}"; do
    for pc in "$dir"/*.pc; do
        [[ -e $pc ]] || continue
        grep -qxF "$pc" <<<"$hidden" || [[ -e $pc_dir/${pc##*/} ]] || ln -s "$pc" "$pc_dir/"
    done
done
grep -q 'xcb-damage\.pc' <<<"$hidden" || fail "the test needs' pkg-config files were not found (is libxcb-damage0-dev installed?)"

home=$scratch/home
mkdir -p "$home/.local/share"
home_before=$(cd "$home" && find . -printf '%M %p\n' | sort)
jobs=$(nproc)
jobs=$(( jobs > 8 ? 4 : (jobs + 1) / 2 ))
as_user() {
    (cd "$src" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" PATH="$fake:$PATH" \
        PKG_CONFIG_LIBDIR="$pc_dir" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" "$@")
}

# ./run.sh: builds, then the program has no display to show on.
if as_user ./run.sh >"$scratch/run.log" 2>&1; then
    fail "./run.sh ended with 0 without an X display"
fi
grep -q "^tempolumen: cannot connect to an X display" "$scratch/run.log" \
    || { tail -n 30 "$scratch/run.log" >&2; fail "./run.sh did not build and start the program"; }

# The Install section's fenced blocks, one file each.
awk -v dir="$scratch" '
    /^## / { inside = ($0 == "## Install"); next }
    inside && /^```/ { if (open) { open = 0 } else { open = 1; n++ }; next }
    inside && open { print > (dir "/block." n ".sh") }
    END { print n + 0 }' "$src/README.md" >"$scratch/blocks"
blocks=$(cat "$scratch/blocks")
(( blocks >= 1 )) || fail "the README's Install section shows no command"
for (( n = 1; n <= blocks; n++ )); do
    echo "== block $n: $(cat "$scratch/block.$n.sh")"
    if ! as_user bash -euo pipefail "$scratch/block.$n.sh" >"$scratch/block.$n.log" 2>&1; then
        tail -n 30 "$scratch/block.$n.log" >&2
        fail "the Install section's command $n failed: $(cat "$scratch/block.$n.sh")"
    fi
done
echo "apt-get was asked for:"
cat "$STANDIN_LOG"
grep -q '^apt-get install .*/tempolumen_[^ ]*\.deb$' "$STANDIN_LOG" \
    || fail "no command of the Install section installs the package it made"
home_after=$(cd "$home" && find . -printf '%M %p\n' | sort)
[[ $home_after == "$home_before" ]] || fail "the Install section's commands leave HOME changed:
$(diff <(echo "$home_before") <(echo "$home_after"))"

# install-package.sh for a user who is not root: through sudo if there is one, else it says how.
cat >"$fake/id" <<'STANDIN'
#!/usr/bin/env bash
[[ $* == "-u" ]] && { echo 1000; exit 0; }
exec /usr/bin/id "$@"
STANDIN
chmod +x "$fake/id"
deb=$(find "$src/build-release" -maxdepth 1 -name 'tempolumen_*.deb' | head -n 1)
if [[ -n $deb ]] && ! command -v sudo >/dev/null; then
    if as_user scripts/install-package.sh "$deb" >"$scratch/nosudo.log" 2>&1; then
        fail "install-package.sh went ahead as a user without root or sudo"
    fi
    grep -q "run it as root" "$scratch/nosudo.log" || fail "install-package.sh without root or sudo did not say what to do"
fi
cat >"$fake/sudo" <<'STANDIN'
#!/usr/bin/env bash
echo "sudo $*" >>"$STANDIN_LOG"
exec "$@"
STANDIN
chmod +x "$fake/sudo"
: >"$STANDIN_LOG"
as_user scripts/install-package.sh --remove >/dev/null 2>&1 || fail "install-package.sh --remove failed through sudo"
grep -qx "sudo apt-get remove -y tempolumen" "$STANDIN_LOG" || fail "install-package.sh --remove as a user did not go through sudo: $(cat "$STANDIN_LOG")"

(( failures == 0 )) || exit 1
echo "every command of the README's Install section works as written, after ./run.sh"
