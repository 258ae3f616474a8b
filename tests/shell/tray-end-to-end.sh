#!/usr/bin/env bash
# The built program with a real tray host: trayer (an XEmbed tray) on an Xvfb of its own, a
# window manager and a session bus with no StatusNotifier watcher, so Qt embeds the icon into
# trayer. A click on the embedded icon opens the day's panel and a second closes it; "Beenden" in
# the icon's menu ends the program through the quit guard. Every wait polls for its condition up to a deadline.
# Usage: tray-end-to-end.sh <kavelworklog> <picture folder>
set -uo pipefail

program=$1
pictures=${2:-$PWD/pictures}
mkdir -p "$pictures"
. "$(dirname "$0")/x-session.sh"

cleanup() {
    [ -n "${app_pid:-}" ] && kill -KILL "$app_pid" 2>/dev/null
    [ -n "${tray_pid:-}" ] && kill "$tray_pid" 2>/dev/null
    x_session_stop
}
trap cleanup EXIT

x_session_start 1280x800
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 22 \
    --SetDockType true --transparent false >>"$work/tray-log" 2>&1 &
tray_pid=$!
trayer_runs() { [ -n "$(xdotool search --pid "$tray_pid" --name '^panel$' 2>/dev/null | head -1)" ]; }
poll 20 trayer_runs || { echo "trayer did not start"; cat "$work/tray-log"; exit 1; }

# The introduction was decided on an earlier run: the panel shows the ordinary day.
past_introduction
"$program" >>"$work/log" 2>&1 &
app_pid=$!
main_shows() { shows '^KavelWorklog$'; }
poll 60 main_shows || fail "the main window did not show"

# The icon: a window of the program embedded in trayer's window.
icon_window() {
    local tray inside w X Y WIDTH HEIGHT SCREEN WINDOW
    for tray in $(xdotool search --pid "$tray_pid" 2>/dev/null); do
        inside+=$(xwininfo -tree -id "$tray" 2>/dev/null)
    done
    [ -n "${inside:-}" ] || return 1
    # Of the program's windows, the one that trayer's window holds.
    for w in $(xdotool search --pid "$app_pid" 2>/dev/null); do
        grep -q "$(printf '0x%x ' "$w")" <<<"$inside" || continue
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        if [ "${WIDTH:-0}" -gt 0 ] && [ "${WIDTH:-0}" -le 48 ] && [ "${HEIGHT:-0}" -le 48 ]; then
            echo "$w $X $Y $WIDTH $HEIGHT"; return 0
        fi
    done
    return 1
}
embedded() { icon_window >/dev/null; }
if poll 60 embedded; then
    read -r icon ix iy iw ih < <(icon_window)
    pass "the icon is embedded in trayer at ${ix},${iy}, ${iw}x${ih}"
else
    fail "no icon of the program in trayer"
fi
import -window root "$pictures/tray-host.png" 2>/dev/null

panel_shows() { shows '^KavelWorklog · '; }
if [ -n "${icon:-}" ]; then
    xdotool mousemove --sync $((ix + iw / 2)) $((iy + ih / 2)) click 1
    if poll 30 panel_shows; then
        pass "a click on the icon opens the day's panel"
        sleep 0.5
        import -window root "$pictures/tray-panel.png" 2>/dev/null
        # A second click on the icon closes the panel, a third opens it again.
        panel_gone() { ! panel_shows; }
        xdotool mousemove --sync $((ix + iw / 2)) $((iy + ih / 2)) click 1
        check "a second click on the icon closes the panel" poll 10 panel_gone
        xdotool mousemove --sync $((ix + iw / 2)) $((iy + ih / 2)) click 1
        check "a third click opens it again" poll 30 panel_shows
    else
        fail "no panel after a click on the icon"
    fi
    # The icon's menu: its last item is "Beenden".
    # The menu opens beside the icon: the screen below it changes.
    region() { import -window root -crop "200x60+$((ix + iw - 200))+$((iy + ih))" +repage rgb:- 2>/dev/null | md5sum; }
    before=$(region)
    xdotool mousemove --sync $((ix + iw / 2)) $((iy + ih / 2)) click 3
    menu_shows() { [ "$(region)" != "$before" ]; }
    if poll 20 menu_shows; then pass "a right click opens the icon's menu"; else fail "the icon's menu did not open"; fi
    import -window root "$pictures/tray-menu.png" 2>/dev/null
    xdotool key Up Return
    if poll 30 ended "$app_pid"; then
        wait "$app_pid"; rc=$?
        [ "$rc" -eq 0 ] && pass "\"Beenden\" in the icon's menu ends the program with 0" || fail "the program ended with $rc"
        app_pid=
    else
        fail "\"Beenden\" did not end the program"
    fi
fi

[ "$failures" -eq 0 ] || { echo "--- program log"; tail -20 "$work/log"; }
exit $((failures > 0))
