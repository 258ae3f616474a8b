#!/usr/bin/env bash
# The first window under a Wayland compositor: weston, headless, with its desktop shell and panel.
# The compositor reports the whole output as free and places the window itself; the window's
# frame, with the title bar and borders Qt draws, lies inside the output and clear of the panel,
# on fresh folders (the introduction's invitation) and once the introduction is done (the work
# log). The frame is read from the compositor's own scene graph.
# Usage: wayland-first-window-end-to-end.sh <WIDTHxHEIGHT[@SCALE]> <kavelworklog> <picture folder>
# Skips (status 77) where weston is not installed; fails there where every test must run
# (KAVEL_SKIPS_FAIL=1, as in CI).
set -uo pipefail

output=$1
program=$2
pictures=${3:-$PWD/pictures}
for tool in weston weston-debug weston-screenshooter; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is not installed (Debian: weston)"
        [ "${KAVEL_SKIPS_FAIL:-}" = 1 ] && exit 1
        exit 77
    }
done
mkdir -p "$pictures"
. "$(dirname "$0")/x-session.sh"

size=${output%@*}
scale=1
[ "$size" != "$output" ] && scale=${output#*@}
width=${size%x*}
height=${size#*x}

unset DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=wayland-kavel QT_QPA_PLATFORM=wayland

stop() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
    # The document portal the bus started mounts itself in the runtime folder and goes with the bus.
    poll 10 eval '! mountpoint -q "$XDG_RUNTIME_DIR/doc"' || fusermount3 -u "$XDG_RUNTIME_DIR/doc" 2>/dev/null
    [ -n "${weston_pid:-}" ] && { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; }
    x_session_stop
}
trap stop EXIT

weston --backend=headless-backend.so --use-pixman --width="$width" --height="$height" --scale="$scale" \
    --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug >"$work/weston-log" 2>&1 &
weston_pid=$!

# The compositor's scene graph, one line per view: "x1 y1 x2 y2 what", in the output's logical pixels.
views() {
    timeout 10 weston-debug scene-graph 2>/dev/null | awk '
        /^\tView / { what = $0 }
        /^\t\tposition:/ { gsub(/[(),]|->/, " "); print $2, $3, $4, $5, what }'
}
panel_shown() { views | grep -q 'panel for output'; }
poll 30 panel_shown || { echo "weston's desktop shell did not show its panel"; cat "$work/weston-log"; exit 1; }
read -r _ _ _ panel_bottom _ < <(views | grep 'panel for output')
pass "weston shows a $output output with a panel of $panel_bottom px"

read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS=$bus_address

window_frame() { views | grep "top-level window 'KavelWorklog'" | head -1 | cut -d' ' -f1-4; }
frame_inside() { # the frame lies on the output below the panel
    local x1 y1 x2 y2
    read -r x1 y1 x2 y2 < <(window_frame)
    [ -n "${y2:-}" ] && [ "$x1" -ge 0 ] && [ "$y1" -ge "$panel_bottom" ] && [ "$x2" -le "$width" ] &&
        [ "$y2" -le "$height" ]
}

# A picture of the output; true once it is the same as the one before.
output_settled() { # file
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && timeout 20 weston-screenshooter >/dev/null 2>&1)
    mv "$work"/wayland-screenshot-*.png "$1" 2>/dev/null || return 1
    local hash; hash=$(convert "$1" rgb:- 2>/dev/null | md5sum)
    [ "$hash" = "${last_picture:-}" ] && return 0
    last_picture=$hash; return 1
}

first_window_shown() { poll 60 eval '[ -n "$(window_frame)" ]'; }
first_window_judged() { # round
    poll 20 frame_inside
    # Once the output's picture stops changing, the window has drawn its page and taken its
    # size: the frame is judged then.
    last_picture=; poll 20 output_settled "$pictures/wayland-first-window-$output-$1.png" ||
        echo "the output's picture did not settle ($1)"
    if frame_inside; then
        pass "the first window's frame $(window_frame | tr ' ' ,) lies inside the $output output below its panel ($1)"
    else
        fail "the first window's frame $(window_frame | tr ' ' ,) is not inside the $output output below its panel ($1)"
    fi
}
first_window_rounds
