#!/usr/bin/env bash
# The built program asked for its help and its version: it prints them and ends with 0, with no
# window system to open a window on.
# Usage: command-line.sh <kavelworklog>
set -euo pipefail
program=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 20 "$program" "$@" >"$out"; }

run --help || { echo "--help ended with $?" >&2; exit 1; }
grep -q "^Usage: kavelworklog \[options\]" "$out" || { echo "--help printed:" >&2; cat "$out" >&2; exit 1; }
for option in --language --quick-capture --version; do
    grep -q -- "$option" "$out" || { echo "--help names no $option" >&2; exit 1; }
done
run -h
grep -q "^Usage: " "$out" || { echo "-h printed no usage" >&2; exit 1; }

run --version || { echo "--version ended with $?" >&2; exit 1; }
grep -qE "^kavelworklog [0-9]+\.[0-9]+(\.[0-9]+)? \(build [0-9]+\)$" "$out" || { echo "--version printed:" >&2; cat "$out" >&2; exit 1; }
echo "help and version printed"
