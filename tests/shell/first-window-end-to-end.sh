#!/usr/bin/env bash
# The first window on a screen of the given size under a window manager: it opens whole, its
# frame (title bar and borders) inside the screen, on fresh folders (the introduction's
# invitation) and again once the introduction is done (the work log); each time SIGTERM ends it
# with 0 and leaves its store behind.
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

first_window_shown() { window=$(wait_for_window '^KavelWorklog$' 60); }
first_window_judged() { # round
    if poll 20 frame_inside "$window" "$width" "$height"; then
        pass "the first window's frame $(frame_of "$window" | tr ' ' ,) lies inside the $size screen ($1)"
    else
        fail "the first window's frame $(frame_of "$window" | tr ' ' ,) is not inside the $size screen ($1)"
    fi
    last_picture=; poll 5 window_settled root "$pictures/first-window-$size-$1.png" || true
}
first_window_rounds
