#!/usr/bin/env bash
# The built program as a user meets it: its own X server (Xvfb on a free display) and session
# bus, fresh data and config folders, xdotool for keys and window searches.
# Usage: end-to-end.sh <kavelworklog> <picture folder>
set -uo pipefail

program=$1
pictures=${2:-$PWD/pictures}
mkdir -p "$pictures"
work=$(mktemp -d)
export KAVELWORKLOG_DATA_DIR=$work/data XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$KAVELWORKLOG_DATA_DIR" "$XDG_CONFIG_HOME" "$HOME"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID
export QT_QPA_PLATFORM=xcb
# The sanitizer build reports leaks of Qt's plugins at exit; this test judges behaviour.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1

failures=0
pids=()
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
now_ms() { date +%s%3N; }

cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

display=
for n in $(seq 90 250); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS=$bus_address

# The one window titled exactly "KavelWorklog", waited for up to $1 seconds.
wait_window() {
    local limit=$(( ${1:-10} * 20 ))
    for _ in $(seq 1 "$limit"); do
        local id
        id=$(xdotool search --onlyvisible --name '^KavelWorklog$' 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
wait_exit() { # pid seconds -> the exit status, or 124 when still running
    local pid=$1 limit=$(( $2 * 20 ))
    for _ in $(seq 1 "$limit"); do
        if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; return $?; fi
        sleep 0.05
    done
    return 124
}
start() { "$program" "$@" >>"$work/log" 2>&1 & pids+=($!); last=$!; }
store_file() { echo "$KAVELWORKLOG_DATA_DIR/KavelWorklog-06.store"; }

# 1. The main window comes up by its title; a picture of the real window.
start
first=$last
if window=$(wait_window 20); then
    pass "main window $window"
    sleep 0.3
    import -window root "$pictures/main-window.png" 2>/dev/null
else
    fail "no main window"; cat "$work/log"; exit 1
fi

# 2. A second launch ends with 0 within 2 s and the first comes forward.
xlogo -geometry 300x300+50+50 >/dev/null 2>&1 &
pids+=($!)
logo=$!
for _ in $(seq 1 40); do other=$(xdotool search --name "^xlogo$" 2>/dev/null | tail -1); [ -n "$other" ] && break; sleep 0.05; done
xdotool windowfocus --sync "$other" 2>/dev/null
begin=$(now_ms)
start
wait_exit "$last" 2; rc=$?
elapsed=$(( $(now_ms) - begin ))
[ "$rc" -eq 0 ] && pass "second launch exits 0 after ${elapsed} ms" || fail "second launch status $rc after ${elapsed} ms"
focused=
for _ in $(seq 1 40); do
    focused=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focused" = "$window" ] && break
    sleep 0.05
done
[ "$focused" = "$window" ] && pass "the first instance came forward" || fail "focus is on $focused, not on $window"
kill "$logo" 2>/dev/null

# 3. Ctrl+Q quits through the guard; the lock goes with the process.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" ctrl+q
wait_exit "$first" 10; rc=$?
[ "$rc" -eq 0 ] && pass "Ctrl+Q quits" || fail "Ctrl+Q: status $rc"

# 4. Twenty launches at once leave exactly one running.
crowd=()
for _ in $(seq 1 20); do start; crowd+=("$last"); done
sleep 3
running=()
for pid in "${crowd[@]}"; do kill -0 "$pid" 2>/dev/null && running+=("$pid"); done
[ "${#running[@]}" -eq 1 ] && pass "20 launches leave one" || fail "${#running[@]} of 20 launches still run"
bad=0
for pid in "${crowd[@]}"; do
    [ "$pid" = "${running[0]:-}" ] && continue
    wait "$pid"; [ $? -eq 0 ] || bad=$((bad + 1))
done
[ "$bad" -eq 0 ] && pass "the other 19 exit 0" || fail "$bad launches exited non-zero"

# 5. SIGTERM ends the process through the flush; the next start takes the lock.
survivor=${running[0]:-}
if [ -n "$survivor" ]; then
    wait_window 10 >/dev/null
    kill -TERM "$survivor"
    wait_exit "$survivor" 10; rc=$?
    [ "$rc" -eq 0 ] && pass "SIGTERM exits 0" || fail "SIGTERM: status $rc"
fi
[ -s "$(store_file)" ] && pass "the store file exists" || fail "no store file after a quit"

# 6. A store file of random bytes: the program runs session-only and leaves the file intact.
rm -f "$KAVELWORKLOG_DATA_DIR"/KavelWorklog-06.store*
head -c 65536 /dev/urandom >"$(store_file)"
before=$(sha256sum <"$(store_file)")
start
broken=$last
if window=$(wait_window 20); then
    sleep 0.3
    import -window root "$pictures/unreadable-store.png" 2>/dev/null
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --window "$window" ctrl+q
    wait_exit "$broken" 10; rc=$?
    [ "$rc" -eq 0 ] && pass "quits on an unreadable store" || fail "unreadable store: status $rc"
else
    fail "no window on an unreadable store"
fi
after=$(sha256sum <"$(store_file)")
[ "$before" = "$after" ] && pass "the unreadable file is byte-for-byte unchanged" || fail "the unreadable file changed"

[ "$failures" -eq 0 ] || { echo "--- program output"; cat "$work/log"; }
exit "$failures"
