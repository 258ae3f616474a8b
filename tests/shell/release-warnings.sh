#!/usr/bin/env bash
# release-warnings.sh SOURCE: a small project compiled through the release build's compiler launcher
# (scripts/compiler-launcher). A warning is kept beside its object and fails the check of warnings
# as errors (scripts/release-warnings); reading it builds nothing again; once the warning is mended
# only that object compiles, and the check passes; a check that cannot list the objects fails.
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<'LISTS'
cmake_minimum_required(VERSION 3.25)
project(Warned LANGUAGES CXX)
add_library(warned STATIC warned.cpp clean.cpp)
target_compile_options(warned PRIVATE -Wall)
LISTS
printf 'int warned(int x) { int unused = x; return 0; }\n' >"$work/project/warned.cpp"
printf 'int clean(int x) { return x + 1; }\n' >"$work/project/clean.cpp"
build=$work/build
cmake -S "$work/project" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER="$source/scripts/compiler-launcher" >/dev/null
ninja -C "$build" >/dev/null 2>&1
object=$build/CMakeFiles/warned.dir/warned.cpp.o
[ -f "$object" ] || fail "the warned file did not compile"
grep -q -- "-Wunused-variable" "$object.warnings" 2>/dev/null && pass "the warning is kept beside its object" ||
    fail "no warning kept beside $object"
[ -f "$build/CMakeFiles/warned.dir/clean.cpp.o.warnings" ] && fail "a warning kept beside a clean object"

if "$source/scripts/release-warnings" "$build" warned 2>"$work/said"; then
    fail "the check passed an object compiled with a warning"
else
    grep -q -- "-Wunused-variable" "$work/said" && pass "the check fails and shows the warning" ||
        fail "the check failed without showing the warning"
fi
ninja -C "$build" | grep -q "no work to do" && pass "reading the warnings builds nothing" ||
    fail "the build was not up to date after the check"

printf 'int warned(int x) { return x; }\n' >"$work/project/warned.cpp"
compiled=$(ninja -C "$build" | grep -c "Building CXX object" || true)
[ "$compiled" -eq 1 ] && pass "the mended file alone compiles" || fail "$compiled objects compiled for one mended file"
[ -f "$object.warnings" ] && fail "the mended object keeps its old warning"
"$source/scripts/release-warnings" "$build" warned && pass "the check passes once the warning is mended" ||
    fail "the check fails without a warning"

# A check that cannot list the objects fails instead of passing with nothing checked: a target the
# build does not have, a ninja that fails to list them (one before 1.11 has no -t inputs), and
# one that lists none.
refused() {
    local what=$1
    shift
    if "$@" 2>"$work/said"; then
        fail "the check passed $what"
    elif grep -q "^FAIL: " "$work/said"; then
        pass "the check fails $what and says why"
    else
        fail "the check failed $what without saying why"
    fi
}
refused "for an unknown target" "$source/scripts/release-warnings" "$build" no_such_target
mkdir "$work/ninja-fails" "$work/ninja-lists-nothing"
cat >"$work/ninja-fails/ninja" <<'NINJA'
#!/bin/sh
echo "ninja: error: unknown tool 'inputs', use '-t list' for a list" >&2
exit 1
NINJA
printf '#!/bin/sh\nexit 0\n' >"$work/ninja-lists-nothing/ninja"
chmod +x "$work/ninja-fails/ninja" "$work/ninja-lists-nothing/ninja"
refused "where ninja cannot list the inputs" env PATH="$work/ninja-fails:$PATH" \
    "$source/scripts/release-warnings" "$build" warned
refused "where ninja lists no inputs" env PATH="$work/ninja-lists-nothing:$PATH" \
    "$source/scripts/release-warnings" "$build" warned

[ "$failures" -eq 0 ] || exit 1
