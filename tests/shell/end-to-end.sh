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
    [ -n "${xvfb_pid:-}" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it once it accepts connections; choosing one by its
# lock file races with a server of an earlier run that is still shutting down.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 400); do [ -s "$work/display" ] && break; sleep 0.05; done
display=$(head -1 "$work/display" 2>/dev/null)
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display"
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
titles() { sqlite3 "file:$(store_file)?mode=ro" "SELECT title FROM StoredTimeBlock ORDER BY title" 2>/dev/null; }

# A free minute of the day timeline, from the window's geometry and the timeline's layout: the
# open-slots panel and the scroll bar take the right 240 px, the empty-day card the left part of
# the hours, so 440 px from the right edge is inside the hours and beside every card; the rows
# between 60 % and 90 % of the height lie inside the scrolled hours.
timeline_point() { # window fraction-of-height-in-percent -> "x y"
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$((X + WIDTH - 440)) $((Y + HEIGHT * $2 / 100))"
}
# The colours of the screen column at x from y0 to y1, one "y colour" per line.
column() { # picture x y0 y1
    convert "$1" -crop "1x$(($4 - $3))+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
        awk -v y0="$3" 'NR > 1 { split($1, a, /[,:]/); print a[2] + y0, $3 }'
}
# A block card in the column: rows whose colour the empty day's column never shows (its fill,
# or only its outline where the card is drawn quietly), grouped while less than 80 rows apart; a
# group 20 to 120 rows tall (a 30-minute card) is printed as "first last".
card_rows() { # picture empty-picture x y0 y1
    column "$2" "$3" "$4" "$5" | awk '{ print $2 }' | sort -u >"$work/empty-colours"
    column "$1" "$3" "$4" "$5" | awk 'NR == FNR { seen[$1] = 1; next }
        !($2 in seen) { if (n && $1 - last >= 80) { if (last - first >= 20 && last - first <= 120) { print first, last; exit } n = 0 }
                        if (!n) first = $1; last = $1; n++ }
        END { if (n && last - first >= 20 && last - first <= 120) print first, last }' "$work/empty-colours" - | head -1
}
# Double-clicks the day timeline at the point, types a title and confirms it.
enter_block() { # window x y title
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool mousemove --sync "$2" "$3"
    xdotool click --repeat 2 --delay 80 1
    sleep 0.8
    xdotool type --delay 20 "$4"
    xdotool key ctrl+Return
}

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

# 3. A block entered on the day timeline; Ctrl+Q quits through the guard and the lock goes with
# the process; the next start shows the block, which the store file holds.
read -r click_x click_y < <(timeline_point "$window" 70)
enter_block "$window" "$click_x" "$click_y" "Entered end to end"
sleep 0.5
import -window root "$pictures/entered.png" 2>/dev/null
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" ctrl+q 2>/dev/null
wait_exit "$first" 10; rc=$?
[ "$rc" -eq 0 ] && pass "Ctrl+Q quits" || fail "Ctrl+Q: status $rc"
[ "$(titles)" = "Entered end to end" ] && pass "the store file holds the entered block" ||
    fail "the store file holds: $(titles | paste -sd'|')"
start
again=$last
if window=$(wait_window 20); then
    sleep 0.8
    import -window root "$pictures/restarted.png" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$window")"
    rows=$(card_rows "$pictures/restarted.png" "$pictures/main-window.png" "$click_x" $((Y + HEIGHT * 30 / 100)) $((Y + HEIGHT * 90 / 100)))
    [ -n "$rows" ] && pass "the block's card is on screen after the restart (rows $rows)" ||
        fail "no block card in the timeline after the restart"
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --window "$window" ctrl+q 2>/dev/null
    wait_exit "$again" 10 || fail "the restarted program did not quit"
else
    fail "no main window after the restart"
fi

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

# 5. SIGTERM right after an edit through the window ends the process through the flush: the
# next start has the edit. The new block goes well below (or above) the first one's card.
survivor=${running[0]:-}
if [ -n "$survivor" ] && window=$(wait_window 10); then
    sleep 0.8
    import -window root "$pictures/before-signal.png" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$window")"
    read -r card_top card_bottom < <(card_rows "$pictures/before-signal.png" "$pictures/main-window.png" "$click_x" \
        $((Y + HEIGHT * 30 / 100)) $((Y + HEIGHT * 90 / 100)))
    free_y=$((Y + HEIGHT * 85 / 100))
    [ -n "${card_bottom:-}" ] && [ $((card_bottom + 120)) -gt "$free_y" ] && free_y=$((card_top - 120))
    enter_block "$window" "$click_x" "$free_y" "Saved by the signal"
    kill -TERM "$survivor"
    wait_exit "$survivor" 10; rc=$?
    [ "$rc" -eq 0 ] && pass "SIGTERM exits 0" || fail "SIGTERM: status $rc"
    titles | grep -qx "Saved by the signal" && pass "the edit made right before SIGTERM is in the store file" ||
        fail "after SIGTERM the store file holds: $(titles | paste -sd'|')"
else
    fail "no window of the surviving launch"
fi

# 6. A launch with the quick-capture switch (what a desktop shortcut runs) ends with 0 and the
# running instance opens its capture panel.
start
running_one=$last
if wait_window 20 >/dev/null; then
    begin=$(now_ms)
    start --quick-capture
    wait_exit "$last" 2; rc=$?
    [ "$rc" -eq 0 ] && pass "a quick-capture launch exits 0 after $(( $(now_ms) - begin )) ms" ||
        fail "quick-capture launch status $rc"
    panel=
    for _ in $(seq 1 60); do
        panel=$(xdotool search --onlyvisible --name 'KavelWorklog · ' 2>/dev/null | head -1)
        [ -n "$panel" ] && break
        sleep 0.05
    done
    if [ -n "$panel" ]; then
        pass "the running instance opened the capture panel \"$(xdotool getwindowname "$panel")\""
        sleep 0.3
        import -window root "$pictures/quick-capture.png" 2>/dev/null
    else
        fail "no capture panel"
    fi
    kill -TERM "$running_one"
    wait_exit "$running_one" 10 || fail "the instance with the panel did not end on SIGTERM"
else
    fail "no main window for the quick capture"
fi

# 7. A store file of random bytes: the program runs session-only and leaves the file intact.
rm -f "$KAVELWORKLOG_DATA_DIR"/KavelWorklog-06.store*
head -c 65536 /dev/urandom >"$(store_file)"
before=$(sha256sum <"$(store_file)")
start
broken=$last
if window=$(wait_window 20); then
    sleep 0.3
    import -window root "$pictures/unreadable-store.png" 2>/dev/null
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --window "$window" ctrl+q 2>/dev/null
    wait_exit "$broken" 10; rc=$?
    [ "$rc" -eq 0 ] && pass "quits on an unreadable store" || fail "unreadable store: status $rc"
else
    fail "no window on an unreadable store"
fi
after=$(sha256sum <"$(store_file)")
[ "$before" = "$after" ] && pass "the unreadable file is byte-for-byte unchanged" || fail "the unreadable file changed"

[ "$failures" -eq 0 ] || { echo "--- program output"; cat "$work/log"; }
exit "$failures"
