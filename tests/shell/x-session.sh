# The session the end-to-end scripts run the built program in, sourced by each: fresh data,
# config and home folders under $work; its own X server (Xvfb on a display it picks itself), its
# own session bus, and a window manager whose start is retried. Every wait polls for its
# condition up to a deadline; pass and fail count the checks.
# Usage: . x-session.sh; x_session_start WIDTHxHEIGHT (sets DISPLAY and DBUS_SESSION_BUS_ADDRESS);
# x_session_stop when done (the sourcing script's exit trap), which also kills the processes the
# script put into pids.

work=$(mktemp -d)
export KAVELWORKLOG_DATA_DIR=$work/data XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$KAVELWORKLOG_DATA_DIR" "$XDG_CONFIG_HOME" "$HOME"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID XDG_SESSION_TYPE
export QT_QPA_PLATFORM=xcb
# The sanitizer build reports leaks of Qt's plugins at exit; these tests judge behaviour.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1

# The processes the script starts, killed at the end of the session.
pids=()
# Starts the program under test ($program) in the background; $last is its pid.
start() { "$program" "$@" >>"$work/log" 2>&1 & pids+=($!); last=$!; }

# Sets one of the program's settings in its defaults file, as the program keeps them; the other
# settings stay as they are.
set_default() { # key type (string or bool) value
    mkdir -p "$XDG_CONFIG_HOME/KavelWorklog"
    python3 - "$XDG_CONFIG_HOME/KavelWorklog/defaults.json" "$@" <<'PY'
import json, sys
path, key, kind, value = sys.argv[1:]
try:
    values = json.load(open(path))
except (OSError, ValueError):
    values = {}
values[key] = {"t": kind, "v": value == "true" if kind == "bool" else value}
json.dump(values, open(path, "w"))
PY
}
# A user who decided the guided introduction on an earlier run.
past_introduction() { set_default KavelWorklog.onboarding.v1 string complete; }
# The store file the program keeps its work log in.
store_file() { echo "$KAVELWORKLOG_DATA_DIR/KavelWorklog-06.store"; }

now_ms() { date +%s%3N; }
began=$(now_ms)
failures=0
# Each line says when it was reached, in seconds since the start.
at() { local ms=$(( $(now_ms) - began )); printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100)); }
fail() { echo "FAIL ($(at)): $*"; failures=$((failures + 1)); }
pass() { echo "ok ($(at)): $*"; }
check() { # description command... -> pass or fail by the command's status
    local what=$1; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# Runs the command until it succeeds, for at most $1 seconds; the status of its last run.
poll() { # seconds command...
    local deadline=$(( $(now_ms) + $1 * 1000 )); shift
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }
# The visible window whose title matches the pattern.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
shows() { [ -n "$(find_window "$1")" ]; }

# --- Windows, keys and pictures shared by the scripts
wait_exit() { # pid seconds -> the exit status, or 124 when still running
    poll "$2" ended "$1" || return 124
    wait "$1"
}
wait_for_window() { # title-pattern seconds -> its id, once it shows
    poll "$2" shows "$1" && find_window "$1"
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# Gives the window the keyboard focus, as a click on it would, and waits until it has it.
focus() { # window
    focused "$1" && return 0
    xdotool windowactivate "$1" 2>/dev/null
    poll 10 focused "$1" && return 0
    xdotool windowfocus "$1" 2>/dev/null
    poll 10 focused "$1"
}
press() { focus "$1" || { echo "no focus on $1 for $2"; return 1; }; xdotool key "${@:2}"; }
# A picture of one window once it has stopped changing.
window_settled() { # window file
    import -window "$1" "$2" 2>/dev/null
    local hash; hash=$(convert "$2" rgb:- 2>/dev/null | md5sum)
    [ "$hash" = "${last_picture:-}" ] && return 0
    last_picture=$hash; return 1
}
window_picture() { last_picture=; poll 5 window_settled "$1" "$2" || true; }

# The window's frame, the window manager's decoration included, as "x y width height". The
# window's own place on the root comes from xwininfo: xdotool adds the frame's offset once more.
frame_of() { # window
    local x y width height left right top bottom
    read -r x y width height < <(xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //; s/,/ /gp')
    echo "$((x - ${left:-0})) $((y - ${top:-0})) $((width + ${left:-0} + ${right:-0})) $((height + ${top:-0} + ${bottom:-0}))"
}
# Whether the window manager has framed the window and the frame lies inside the screen.
frame_inside() { # window screen-width screen-height
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= ' || return 1
    local x y w h
    read -r x y w h < <(frame_of "$1")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$2" ] && [ $((y + h)) -le "$3" ]
}

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# A loaded machine has seen the window manager give up on a server that had just named its
# display; it is started again while the server runs.
wm_started() {
    wm_ready && return 0
    if [ -z "${wm_pid:-}" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        openbox --sm-disable >>"$work/wm-log" 2>&1 &
        wm_pid=$!
    fi
    return 1
}

x_session_start() { # screen size
    # Xvfb names its display once it accepts connections; choosing one by its lock file races
    # with a server of an earlier run that is still shutting down. Without key repeat a key that
    # a loaded machine holds down too long is still one key.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -r 3>"$work/display" >"$work/xvfb-log" 2>&1 &
    xvfb_pid=$!
    poll 20 test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb-log"; exit 1; }
    export DISPLAY=":$(head -1 "$work/display")"
    read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
    export DBUS_SESSION_BUS_ADDRESS=$bus_address
    poll 30 wm_started || {
        echo "the window manager did not start"; cat "$work/wm-log"; cat "$work/xvfb-log"; exit 1
    }
}

# The first window of the program under test, on fresh folders (the introduction's invitation)
# and once the introduction is done (the work log): in each round the sourcing script's
# first_window_shown waits for the window and first_window_judged ROUND looks at it; then SIGTERM
# ends the program with 0, and the store it opened is left behind. Exits with the failures.
first_window_rounds() {
    local round running_pid rc
    for round in invitation worklog; do
        [ "$round" = worklog ] && past_introduction
        start
        running_pid=$last
        if first_window_shown; then
            first_window_judged "$round"
            kill -TERM "$running_pid"
            wait_exit "$running_pid" 30 >/dev/null; rc=$?
            [ "$rc" -eq 0 ] || fail "the program did not end with 0 on SIGTERM ($round): status $rc"
            [ -s "$(store_file)" ] || fail "no store file in the data folder after the program ended ($round)"
        else
            fail "no main window ($round)"; cat "$work/log"
        fi
    done
    [ "$failures" -eq 0 ] || { echo "--- program output"; cat "$work/log"; }
    exit "$failures"
}

x_session_stop() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    rm -rf "$work"
}
