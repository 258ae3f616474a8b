#!/usr/bin/env bash
# immutable-skips.sh TESTS: the tests that need the immutable flag, run where every suite must run
# (KAVEL_SKIPS_FAIL=1) by a process that may not set the flag (without CAP_LINUX_IMMUTABLE). They
# skip: no program a CI machine installs would let them run, so they are no failure there.
set -euo pipefail
tests=$1
filter='BackupServiceTest.AFailedDeletionStopsThePruningAndThrows:DatabaseMigrationTest.APointerThatCannotBeWrittenKeepsThePreviousStore'
without=()
# A process that holds the capability drops it for the run; one without it runs as it is.
if (($(printf '%d' "0x$(awk '/^CapEff:/ {print $2}' /proc/self/status)") & (1 << 9))); then
    if ! command -v setpriv >/dev/null; then
        echo "setpriv (util-linux) is not installed: the capability cannot be dropped" >&2
        exit 77
    fi
    without=(setpriv --inh-caps=-linux_immutable --bounding-set=-linux_immutable)
fi
said=$(KAVEL_SKIPS_FAIL=1 "${without[@]}" "$tests" --gtest_filter="$filter" 2>&1) || {
    printf '%s\n' "$said" >&2
    echo "FAIL: a test that needs the immutable flag failed where it cannot be set" >&2
    exit 1
}
if ! grep -q '^\[  SKIPPED \] 2 tests' <<<"$said"; then
    printf '%s\n' "$said" >&2
    echo "FAIL: the two tests that need the immutable flag did not skip where it cannot be set" >&2
    exit 1
fi
echo "ok: the tests that need the immutable flag skip where it cannot be set"
