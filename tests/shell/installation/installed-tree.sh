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

# The installed program's folder holds the probe; the calendar module is gone.
cp "$probe" "$prefix/bin/"
rm "$lib/libkavelworklog-calendar-server.so"
output=$(cd "$work" && env -u KAVELWORKLOG_MODULE_DIR LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/loader" \
    "$prefix/bin/$(basename "$probe")" kavelworklog-calendar-server:kavelEdsCalendarReader \
    kavelworklog-text-engine:kavelTextEngine kavelworklog-audio:kavelMicrophoneSystem \
    kavelworklog-pdf-preview:kavelPdfPreview kavelworklog-crypto:kavelVerifyEd25519 \
    kavelworklog-keychain:kavelKeychainJob kavelworklog-calendar-files:kavelCalendarFormat \
    kavelworklog-companion-figure:kavelFigureDrawing kavelworklog-network:kavelNetworkSession)
echo "$output"
expect() { grep -qxF -- "$1" <<<"$output" || fail "expected the line: $1"; }
grep -qE "^kavelworklog-calendar-server failed $lib/libkavelworklog-calendar-server.so: .+" <<<"$output" ||
    fail "the removed calendar module was not reported missing from $lib"
expect "kavelworklog-text-engine opened $lib/libkavelworklog-text-engine.so"
expect "kavelworklog-audio opened $lib/libkavelworklog-audio.so"
expect "kavelworklog-pdf-preview opened $lib/libkavelworklog-pdf-preview.so"
expect "kavelworklog-crypto opened $lib/libkavelworklog-crypto.so"
expect "kavelworklog-keychain opened $lib/libkavelworklog-keychain.so"
expect "kavelworklog-calendar-files opened $lib/libkavelworklog-calendar-files.so"
expect "kavelworklog-companion-figure opened $lib/libkavelworklog-companion-figure.so"
expect "kavelworklog-network opened $lib/libkavelworklog-network.so"
expect "speech-worker $lib/kavelworklog-speech"
expect "speech-runtime $lib/libsherpa-onnx-c-api.so"

# What the loader looked at and initialised: nothing below the build or the source tree.
opened=$(cat "$work"/loader.* | sed -n -e 's/.*trying file=\([^ ]*\).*/\1/p' -e 's/.*calling init: \([^ ]*\).*/\1/p' |
    sort -u)
if grep -F -e "$build/" -e "$source/" <<<"$opened"; then
    fail "files of the build or source tree were opened"
fi
grep -qF "$lib/libllama" <<<"$opened" || fail "the text engine's runtime was not opened from $lib"

[ "$failures" -eq 0 ] || exit 1
echo "installed tree: run paths and module folder as expected"
