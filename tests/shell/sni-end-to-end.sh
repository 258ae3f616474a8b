#!/usr/bin/env bash
# The built program with a StatusNotifier host: a watcher of the test's own owns
# org.kde.StatusNotifierWatcher on the session's private bus before the program starts, so Qt
# shows the icon as a StatusNotifierItem. The item's tooltip is the label's text (the label
# shows the next meeting here, and no calendar is connected), its icon pixmap is a real image,
# and its Activate opens the day's panel. Every wait polls for its condition up to a deadline.
# Usage: sni-end-to-end.sh <kavelworklog> <kavel_sni_watcher> <picture folder>
set -uo pipefail

program=$1
watcher=$2
pictures=${3:-$PWD/pictures}
mkdir -p "$pictures"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x-session.sh"

cleanup() {
    [ -n "${app_pid:-}" ] && kill -KILL "$app_pid" 2>/dev/null
    [ -n "${watcher_pid:-}" ] && kill "$watcher_pid" 2>/dev/null
    x_session_stop
}
trap cleanup EXIT

x_session_start 1280x800
# The introduction was decided on an earlier run, so the label shows the ordinary status.
past_introduction
set_default menuBarDisplayMode string nextMeeting

"$watcher" >"$work/watcher-out" 2>"$work/watcher-log" &
watcher_pid=$!
watcher_ready() { grep -qx ready "$work/watcher-out"; }
poll 30 watcher_ready || { echo "the watcher did not start"; cat "$work/watcher-log"; exit 1; }

"$program" >>"$work/log" 2>&1 &
app_pid=$!
registered() { grep -q '^item ' "$work/watcher-out"; }
if ! poll 60 registered; then
    fail "no StatusNotifierItem registered with the watcher"
    tail -20 "$work/log"; exit 1
fi
read -r _ service path < <(grep -m1 '^item ' "$work/watcher-out")
pass "the item $service$path registered with the watcher"

property() { # name -> its value as JSON
    busctl --address="$DBUS_SESSION_BUS_ADDRESS" --json=short get-property "$service" "$path" \
        org.kde.StatusNotifierItem "$1" 2>>"$work/busctl-log"
}
# The label's text in any of the catalogue's languages.
expected=$(grep -m1 '^Kein Kalender verbunden	' "$here/../../resources/Translations.tsv")
tooltip_is_label() {
    property ToolTip | python3 -c '
import json, sys
title = json.load(sys.stdin)["data"][2]
sys.exit(0 if title in sys.argv[1].split("\t") else 1)' "$expected"
}
if poll 30 tooltip_is_label; then
    pass "the item's ToolTip title is the label's text"
else
    fail "the item's ToolTip is $(property ToolTip), not one of: $expected"
fi
pixmap=$(property IconPixmap | python3 -c '
import json, sys
images = json.load(sys.stdin)["data"]
good = [(w, h) for w, h, data in images if w > 0 and h > 0 and len(data) == w * h * 4 and any(data[0::4])]
print("%dx%d" % max(good) if good else "")')
[ -n "$pixmap" ] && pass "the item's IconPixmap holds a ${pixmap} image" || fail "the item's IconPixmap holds no image"

panel_shows() { shows '^KavelWorklog · '; }
panel_shows && fail "the panel shows before the item is activated"
busctl --address="$DBUS_SESSION_BUS_ADDRESS" call "$service" "$path" org.kde.StatusNotifierItem Activate ii 0 0 \
    2>>"$work/busctl-log"
if poll 30 panel_shows; then
    pass "Activate opens the day's panel"
    import -window root "$pictures/sni-panel.png" 2>/dev/null
else
    fail "no panel after Activate"
fi

kill -TERM "$app_pid"
if poll 30 ended "$app_pid"; then
    wait "$app_pid"; rc=$?
    [ "$rc" -eq 0 ] && pass "SIGTERM ends the program with 0" || fail "the program ended with $rc"
    app_pid=
else
    fail "the program did not end on SIGTERM"
fi

[ "$failures" -eq 0 ] || { echo "--- program log"; tail -20 "$work/log"; cat "$work/busctl-log" 2>/dev/null; }
exit $((failures > 0))
