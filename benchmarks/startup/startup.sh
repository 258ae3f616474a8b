#!/usr/bin/env bash
# Start-up of the release build: the time from exec until the main window is mapped on an Xvfb of
# its own (taken by kavel_map_watch, which waits for the server's notice instead of asking it again
# and again), and two seconds later the resident memory, the anonymous part of it and the number
# of shared libraries mapped, on an empty log, the five-year log and a fifty-year one, each with a
# settings folder of its own; the median of the runs (9 unless given). A bare Qt
# Widgets program (one empty main window, -O2), a comparable one (a window with a menu bar of four
# menus, a sidebar list, a scroll area of 20 labels and four buttons, -O2: the floor ours is held
# against) and further programs (an older build, say) are measured in the same runs, interleaved
# with this one, so that a busy machine slows all of them alike. A program that is not ours (the
# bare and the comparable window, a peer)
# starts on an empty home of its own for each run, is taken as shown when a window
# of its process is mapped, and is measured on the empty log only.
# Usage: benchmarks/startup/startup.sh [runs] [program...]   (KAVEL_STARTUP_DISPLAYS: the X displays to try)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-9}
shift || true
build=build/bench
. scripts/compiler-cache
cmake -S . -B "$build" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DKAVEL_BENCHMARKS=ON \
    -DKAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target kavelworklog kavel_write_worklog kavel_bare_window kavel_comparable_window kavel_map_watch \
    kavelworklog-audio kavelworklog-calendar-server kavelworklog-text-engine >/dev/null
programs=("$PWD/$build/app/shell/kavelworklog" "$PWD/$build/benchmarks/kavel_bare_window"
    "$PWD/$build/benchmarks/kavel_comparable_window")
for p in "$@"; do programs+=("$(realpath "$(command -v "$p")")"); done
ours() { [ "$(basename "$1")" = kavelworklog ]; }

work=$(mktemp -d)
trap 'kill "${bus_pid:-}" "${xvfb_pid:-}" 2>/dev/null; rm -rf "$work"' EXIT
for n in ${KAVEL_STARTUP_DISPLAYS:-$(seq 120 250)}; do [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ] && { display=$n; break; }; done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xvfb_pid=$!
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS=$bus_address
logs=(empty five-years fifty-years)
for log in "${logs[@]}"; do mkdir -p "$work/$log" "$work/config-$log"; done
"$build/benchmarks/kavel_write_worklog" "$work/five-years" --years "${KAVEL_BENCH_YEARS:-5}" >/dev/null
"$build/benchmarks/kavel_write_worklog" "$work/fifty-years" --years 50 >/dev/null
ls -l "$work/five-years"/*.store | awk '{print "five-year store file: " $5 " bytes"}'
ls -l "$work/fifty-years"/*.store | awk '{print "fifty-year store file: " $5 " bytes"}'
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Starts a program through the watch and waits for its window (the watch gives up after 30 s);
# sets pid and shown (ms from its start). The watch ends when the program does.
start_watched() {
    rm -f "$work/shown"
    "$build/benchmarks/kavel_map_watch" "$@" >"$work/shown" &
    watcher=$!
    until [ -s "$work/shown" ]; do
        if ! kill -0 "$watcher" 2>/dev/null; then
            echo "no window from ${programs[$i]} (run $run, $log)" >&2
            exit 1
        fi
        sleep 0.05
    done
    read -r pid shown <"$work/shown"
}

declare -A times memory anonymous libraries
for run in $(seq 1 "$runs"); do
    for log in "${logs[@]}"; do
        for i in "${!programs[@]}"; do
            if ours "${programs[$i]}"; then
                KAVELWORKLOG_DATA_DIR=$work/$log XDG_CONFIG_HOME=$work/config-$log start_watched --name KavelWorklog "${programs[$i]}"
            else
                [ "$log" = empty ] || continue
                home=$work/home-$i-$run
                mkdir -p "$home"
                HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share start_watched "${programs[$i]}"
            fi
            sleep 2
            times[$i,$log]+="$shown "
            memory[$i,$log]+="$(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status") "
            anonymous[$i,$log]+="$(awk '/RssAnon/ {print int($2 / 1024)}' "/proc/$pid/status") "
            libraries[$i,$log]+="$(awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l) "
            kill -TERM "$pid"; wait "$watcher" || true
        done
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
for i in "${!programs[@]}"; do
    echo "${programs[$i]}"
    measured=("${logs[@]}")
    ours "${programs[$i]}" || measured=(empty)
    for log in "${measured[@]}"; do
        # shellcheck disable=SC2086
        echo "  $log: exec to mapped main window (ms): ${times[$i,$log]}; median $(median ${times[$i,$log]})"
        # shellcheck disable=SC2086
        echo "  $log: resident memory after start (MB): ${memory[$i,$log]}; median $(median ${memory[$i,$log]})"
        # shellcheck disable=SC2086
        echo "  $log: anonymous memory after start (MB): ${anonymous[$i,$log]}; median $(median ${anonymous[$i,$log]})"
        # shellcheck disable=SC2086
        echo "  $log: shared libraries mapped after start: ${libraries[$i,$log]}; median $(median ${libraries[$i,$log]})"
    done
    ours "${programs[$i]}" || continue
    # shellcheck disable=SC2086
    for log in five-years fifty-years; do
        awk -v e="$(median ${times[$i,empty]})" -v f="$(median ${times[$i,$log]})" -v l="$log" \
            'BEGIN {printf "  %s / empty: %.2f\n", l, f / e}'
    done
    # shellcheck disable=SC2086
    for p in "${!programs[@]}"; do
        ours "${programs[$p]}" && continue
        for log in "${logs[@]}"; do
            awk -v e="$(median ${times[$i,$log]})" -v q="$(median ${times[$p,empty]})" -v n="$(basename "${programs[$p]}")" \
                -v l="$log" 'BEGIN {printf "  %s log, to the window / %s: %.2f\n", l, n, e / q}'
        done
    done
done
