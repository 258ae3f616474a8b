#!/usr/bin/env bash
# The first window on a screen of the given size under a window manager: it opens whole, its
# frame (title bar and borders) inside the screen, on fresh folders (the introduction's
# invitation) and again once the introduction is done (the work log).
# Usage: first-window-end-to-end.sh <WIDTHxHEIGHT> <kavelworklog> <picture folder>
set -uo pipefail

size=$1
program=$2
pictures=${3:-$PWD/pictures}
mkdir -p "$pictures"
. "$(dirname "$0")/x-session.sh"

trap x_session_stop EXIT

x_session_start "$size"
width=${size%x*}
height=${size#*x}


for round in invitation worklog; do
    [ "$round" = worklog ] && past_introduction
    start
    running_pid=$last
    if window=$(wait_for_window '^KavelWorklog$' 60); then
        if poll 20 frame_inside "$window" "$width" "$height"; then
            pass "the first window's frame $(frame_of "$window" | tr ' ' ,) lies inside the $size screen ($round)"
        else
            fail "the first window's frame $(frame_of "$window" | tr ' ' ,) is not inside the $size screen ($round)"
        fi
        last_picture=; poll 5 window_settled root "$pictures/first-window-$size-$round.png" || true
        kill -TERM "$running_pid"
        wait_exit "$running_pid" 30 >/dev/null || fail "the program did not end on SIGTERM ($round)"
    else
        fail "no main window ($round)"; cat "$work/log"
    fi
done

[ "$failures" -eq 0 ] || { echo "--- program output"; cat "$work/log"; }
exit "$failures"
