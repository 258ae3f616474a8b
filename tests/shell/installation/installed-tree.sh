#!/usr/bin/env bash
# installed-tree.sh BUILD SOURCE PROBE: installs the build into a folder of its own and checks that
# the installation and the build tree carry only real run paths, and that with a module removed
# from the installation the program's code opens nothing from the build or source tree instead.
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
probe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Stripped, as a package ships it (and a fraction of the sanitised build's size).
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
lib=$prefix/lib/kavelworklog

# Every run path entry is absolute or relative to the binary's own folder: an empty entry is the
# current folder, whatever a user starts the program from.
check_runpath() {
    local file=$1 path entry
    path=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    [ -z "$path" ] && return 0
    IFS=':' read -r -a entries <<<"$path:"
    if [[ "$path" == :* || "$path" == *: || "$path" == *::* ]]; then
        fail "$file has an empty run path entry: [$path]"
    fi
    for entry in "${entries[@]}"; do
        [[ -z "$entry" || "$entry" == /* || "$entry" == '$ORIGIN'* ]] || fail "$file has a relative run path entry: $entry"
    done
}
binaries=("$prefix/bin/kavelworklog" "$lib"/kavelworklog-speech "$lib"/libkavelworklog-*.so
    "$lib"/libllama*.so "$lib"/libggml*.so
    "$build/app/shell/kavelworklog" "$build/app/lib/kavelworklog/kavelworklog-speech"
    "$build"/app/lib/kavelworklog/libkavelworklog-*.so
    "$build"/app/lib/kavelworklog/libllama*.so "$build"/app/lib/kavelworklog/libggml*.so)
for file in "${binaries[@]}"; do
    [ -f "$file" ] || { fail "missing: $file"; continue; }
    check_runpath "$file"
done

# With the calendar module gone, the probe beside the installed program finds it missing there,
# and every other module in the installation.
rm "$lib/libkavelworklog-calendar-server.so"
KAVEL_PROBE_LOADER_LOG=$work/loader "$source/tests/shell/installation/probe-modules.sh" "$prefix" "$probe" \
    kavelworklog-calendar-server || fail "the modules of the installation did not open as expected"

# What the loader looked at and initialised: nothing below the build or the source tree.
opened=$(cat "$work"/loader.* | sed -n -e 's/.*trying file=\([^ ]*\).*/\1/p' -e 's/.*calling init: \([^ ]*\).*/\1/p' |
    sort -u)
if grep -F -e "$build/" -e "$source/" <<<"$opened"; then
    fail "files of the build or source tree were opened"
fi
grep -qF "$lib/libllama" <<<"$opened" || fail "the text engine's runtime was not opened from $lib"

[ "$failures" -eq 0 ] || exit 1
echo "installed tree: run paths and module folder as expected"
