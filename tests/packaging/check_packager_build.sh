#!/usr/bin/env bash
# A packager's build, twice: two clones of the sources in different folders, checked out at
# different times, each configured with CMake's default generator and no build type or
# SOURCE_DATE_EPOCH, built and packaged, one at umask 002 with its build folder inside the
# sources, the other at umask 022 with its build folder elsewhere and CMake not allowed to find
# X11 (the package needs neither the benchmark nor its X11 client library). Both must build, give
# the same /usr/bin/tempolumen byte for byte and the same .deb, and the package made at umask 002
# must pass lintian. The clones carry the working tree's changes, so the test sees what is built.
# Usage: check_packager_build.sh <source dir> <version>
set -euo pipefail
source_dir=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# clone <folder>: a clone of the sources' history with the working tree's files over it, each
# file's time the time of the copy (as a checkout's).
clone() {
    local to=$1
    git clone --quiet --no-hardlinks "$source_dir" "$to"
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard \
        | tar -C "$source_dir" --null -T - --ignore-failed-read -cf - 2>/dev/null \
        | tar -C "$to" --touch -xf -
}
a_src=$scratch/a/tempolumen
b_src=$scratch/somewhere/else/tempolumen-$version
clone "$a_src"
clone "$b_src"
# The second checkout a day older.
find "$b_src" -exec touch -h -d "@$(( $(date +%s) - 86400 ))" {} +

jobs=$(nproc)
jobs=$(( jobs > 8 ? 4 : (jobs + 1) / 2 ))
# build <name> <umask> <source> <build> [configure options...]: configure, build and package,
# output in <build>.log; the package in <build>.deb/.
build() {
    local name=$1 mask=$2 src=$3 out=$4
    shift 4
    (
        umask "$mask"
        cd "$src"
        env -u SOURCE_DATE_EPOCH -u CMAKE_GENERATOR -u CMAKE_BUILD_TYPE -u CXXFLAGS \
            cmake -S . -B "$out" -DBUILD_TESTING=OFF -DTEMPOLUMEN_BUILD_BENCH=OFF "$@" \
            && cmake --build "$out" -j "$jobs" \
            && env -u SOURCE_DATE_EPOCH cpack --config "$out/CPackConfig.cmake" -B "$out.deb"
    ) >"$out.log" 2>&1 || { tail -n 40 "$out.log" >&2; fail "$name: the build or the package failed"; }
}
a_build=$a_src/build
b_build=$scratch/b-build
build "in the sources, umask 002" 002 "$a_src" "$a_build" &
a_pid=$!
# A second later, so that nothing made in the same second can agree by chance.
sleep 1
build "elsewhere, umask 022" 022 "$b_src" "$b_build" --no-warn-unused-cli -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON &
b_pid=$!
wait "$a_pid" || failures=$((failures + 1))
wait "$b_pid" || failures=$((failures + 1))
(( failures == 0 )) || exit 1

# -- The default generator and build type, as the configure step said.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$a_build/CMakeCache.txt")
[[ $generator == "Unix Makefiles" ]] || fail "the default generator was '$generator'"
grep -q "No CMAKE_BUILD_TYPE given: building RelWithDebInfo" "$a_build.log" \
    || fail "configure did not say which build type it chose"
# The default build has the distribution's hardening (and so optimisation).
bash "$here/check_hardening.sh" "$a_build/tempolumen" "$a_build" || fail "the default build lacks hardening"

# -- The same package from both, byte for byte
arch=$(dpkg --print-architecture)
a_deb=$a_build.deb/tempolumen_${version}_$arch.deb
b_deb=$b_build.deb/tempolumen_${version}_$arch.deb
for deb in "$a_deb" "$b_deb"; do
    [[ -f $deb ]] || { ls -lR "$(dirname "$deb")" >&2; fail "$deb was not made"; }
done
(( failures == 0 )) || exit 1
dpkg-deb -x "$a_deb" "$scratch/a-tree"
dpkg-deb -x "$b_deb" "$scratch/b-tree"
cmp "$scratch/a-tree/usr/bin/tempolumen" "$scratch/b-tree/usr/bin/tempolumen" \
    || fail "the two builds give two different /usr/bin/tempolumen"
if ! cmp -s "$a_deb" "$b_deb"; then
    fail "the two builds give two different packages"
    diff <(ar tv "$a_deb") <(ar tv "$b_deb") >&2 || true
    diff <(dpkg-deb -c "$a_deb") <(dpkg-deb -c "$b_deb") >&2 || true
    diff <(dpkg-deb -I "$a_deb") <(dpkg-deb -I "$b_deb") >&2 || true
    diff -r "$scratch/a-tree" "$scratch/b-tree" >&2 || true
fi

# -- Debian's modes whatever the umask: folders 0755, files 0644, the program 0755; every member
# stamped with the last commit's date
modes=$(dpkg-deb -c "$a_deb" | awk '{print $1, $NF}')
odd=$(grep -v -e '^drwxr-xr-x ' -e '^-rw-r--r-- ' <<<"$modes" | grep -vx -- '-rwxr-xr-x \./usr/bin/tempolumen' || true)
[[ -z $odd ]] || fail "modes other than Debian's at umask 002: $odd"
odd=$(ar tv "$a_deb" | grep -v '^rw-r--r-- 0/0 ' || true)
[[ -z $odd ]] || fail "ar members with modes other than 0644 or owners other than root: $odd"
commit_date=$(git -C "$a_src" log -1 --format=%ct)
stamp=$(date -u -d "@$commit_date" '+%Y-%m-%d %H:%M')
dated=$(dpkg-deb -c "$a_deb" | awk '{print $4, $5}' | sort -u)
[[ $dated == "$stamp" ]] || fail "members are not all dated $stamp (the last commit): $dated"

# -- What a reviewer runs on the package made at umask 002
lintian -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental "$a_deb" \
    2> >(grep -v 'running with root privileges is not recommended' >&2) \
    || fail "lintian reports tags on the package built at umask 002"

(( failures == 0 )) || exit 1
echo "two packager's builds agree byte for byte: $(sha256sum <"$a_deb" | cut -c1-16)"
