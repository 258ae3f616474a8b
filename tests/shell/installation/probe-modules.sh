#!/usr/bin/env bash
# probe-modules.sh PREFIX PROBE [REMOVED]: puts the module probe beside the program installed in
# PREFIX and opens every module of the installation with the program's own code. Each must open
# from PREFIX/lib/kavelworklog, and the speech engine must start its recognizer and its runtime from
# there; REMOVED, a module taken out of the installation, must be reported missing from there
# instead. Prints the probe's lines. With KAVEL_PROBE_LOADER_LOG set, the loader writes what the
# probe opens there (LD_DEBUG_OUTPUT).
set -euo pipefail
prefix=$(realpath "$1")
probe=$2
removed=${3:-}
lib=$prefix/lib/kavelworklog
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Each module with an entry point the program looks up in it.
modules=(kavelworklog-calendar-server:kavelEdsCalendarReader kavelworklog-text-engine:kavelTextEngine
    kavelworklog-audio:kavelMicrophoneSystem kavelworklog-pdf-preview:kavelPdfPreview
    kavelworklog-crypto:kavelVerifyEd25519 kavelworklog-keychain:kavelKeychainJob
    kavelworklog-calendar-files:kavelCalendarFormat kavelworklog-companion-figure:kavelFigureDrawing
    kavelworklog-network:kavelNetworkSession)
names=("${modules[@]%%:*}")
# A module of the installation that is not listed here would go unprobed.
for file in "$lib"/libkavelworklog-*.so; do
    [ -e "$file" ] || continue
    name=$(basename "$file" .so)
    printf '%s\n' "${names[@]}" | grep -qxF "${name#lib}" || fail "$file is not probed"
done

installed=$prefix/bin/$(basename "$probe")
cp "$probe" "$installed"
loader=()
[ -n "${KAVEL_PROBE_LOADER_LOG:-}" ] && loader=(LD_DEBUG=libs LD_DEBUG_OUTPUT="$KAVEL_PROBE_LOADER_LOG")
output=$(cd / && env -u KAVELWORKLOG_MODULE_DIR "${loader[@]}" "$installed" "${modules[@]}")
rm -f "$installed"
echo "$output"
expect() { grep -qxF -- "$1" <<<"$output" || fail "expected the line: $1"; }
for name in "${names[@]}"; do
    if [ "$name" = "$removed" ]; then
        grep -qE "^$name failed $lib/lib$name.so: .+" <<<"$output" ||
            fail "the removed module $name was not reported missing from $lib"
    else
        expect "$name opened $lib/lib$name.so"
    fi
done
expect "speech-worker $lib/kavelworklog-speech"
expect "speech-runtime $lib/libsherpa-onnx-c-api.so"
[ "$failures" -eq 0 ] || exit 1
