#!/usr/bin/env bash
# Start-up of the release build on the five-year log: the time from exec until the main window is
# mapped on an Xvfb of its own, and the resident memory two seconds later; the median of 10 runs.
# Usage: benchmarks/startup/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-10}
build=build/bench
. scripts/compiler-cache
cmake -S . -B "$build" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DKAVEL_BENCHMARKS=ON \
    -DKAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target kavelworklog kavel_write_worklog >/dev/null
program=$PWD/$build/app/shell/kavelworklog

work=$(mktemp -d)
trap 'kill "${bus_pid:-}" "${xvfb_pid:-}" 2>/dev/null; rm -rf "$work"' EXIT
for n in $(seq 120 250); do [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ] && { display=$n; break; }; done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xvfb_pid=$!
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS=$bus_address
export KAVELWORKLOG_DATA_DIR=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$KAVELWORKLOG_DATA_DIR"
"$build/benchmarks/kavel_write_worklog" "$KAVELWORKLOG_DATA_DIR"
ls -l "$KAVELWORKLOG_DATA_DIR"/*.store | awk '{print "store file: " $5 " bytes"}'

times=()
memory=()
for run in $(seq 1 "$runs"); do
    begin=$(date +%s%N)
    "$program" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name '^KavelWorklog$' >/dev/null 2>&1; do sleep 0.002; done
    end=$(date +%s%N)
    sleep 2
    times+=($(( (end - begin) / 1000000 )))
    memory+=($(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status"))
    kill -TERM "$pid"; wait "$pid" || true
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
echo "exec to mapped main window (ms): ${times[*]}; median $(median "${times[@]}")"
echo "resident memory after start (MB): ${memory[*]}; median $(median "${memory[@]}")"
