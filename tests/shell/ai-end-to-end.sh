#!/usr/bin/env bash
# The AI pane of the built program as a user meets it, under an X server of its own: the Settings
# window's "KI" row shows where AI work runs, a malformed key is refused at once, and nothing
# goes to the cloud engine's address (a recording server of the test's own on 127.0.0.1) while
# the user only looks and types. Every wait polls for its condition up to a deadline.
# Usage: ai-end-to-end.sh <kavelworklog> <picture folder>
set -uo pipefail

program=$1
pictures=${2:-$PWD/pictures}
mkdir -p "$pictures"
. "$(dirname "$0")/x-session.sh"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    x_session_stop
}
trap cleanup EXIT

x_session_start 1400x900
# A user past the guided introduction.
mkdir -p "$XDG_CONFIG_HOME/KavelWorklog"
echo '{"KavelWorklog.onboarding.v1": {"t": "string", "v": "complete"}}' >"$XDG_CONFIG_HOME/KavelWorklog/defaults.json"

# The cloud engine's address: a server that answers nothing useful and writes down every request.
python3 - "$work/requests" "$work/port" <<'PY' &
import http.server, sys
log, port_file = sys.argv[1], sys.argv[2]
class Recorder(http.server.BaseHTTPRequestHandler):
    def record(self):
        with open(log, "a") as f:
            f.write(self.command + " " + self.path + "\n")
        self.send_response(500)
        self.end_headers()
    do_GET = do_POST = record
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Recorder)
open(port_file, "w").write(str(server.server_port))
server.timeout = 0.5
for _ in range(1200):  # ten minutes at most
    server.handle_request()
PY
pids+=($!)
poll 20 test -s "$work/port" || { echo "the recording server did not start"; exit 1; }
export KAVELWORKLOG_OPENAI_BASE_URL="http://127.0.0.1:$(cat "$work/port")"
: >"$work/requests"

start() { "$program" "$@" >>"$work/log" 2>&1 & pids+=($!); last=$!; }
# Whether two pictures show different pixels.
differs() { [ "$(convert "$1" rgb:- 2>/dev/null | md5sum)" != "$(convert "$2" rgb:- 2>/dev/null | md5sum)" ]; }
# Clicks a point given in the window's own coordinates.
click_at() { # window x y
    focus "$1" || return 1
    xdotool mousemove --window "$1" --sync "$2" "$3" click 1
}

start
app=$last
if ! window=$(wait_for_window '^KavelWorklog$' 60); then
    fail "no main window"
    exit "$failures"
fi
press "$window" ctrl+comma
if ! settings=$(wait_for_window '^Settings$' 30); then
    fail "no Settings window after Ctrl+,"
    exit "$failures"
fi
# Once the window stands still: the sidebar's sixth row, the first centred at 75, rows of 36 with 6
# between them.
window_picture "$settings" "$work/settings-before.png"
click_at "$settings" 100 285
window_picture "$settings" "$pictures/ai-settings-pane.png"
check "a click on the KI row changes the pane (ai-settings-pane.png)" \
    differs "$work/settings-before.png" "$pictures/ai-settings-pane.png"
# The key field sits in the provider panel; a key without the vendor's prefix is refused at once.
click_at "$settings" 420 237
xdotool type --delay 20 "not-a-key-at-all-000000"
xdotool key Tab space
window_picture "$settings" "$pictures/ai-settings-refused-key.png"
check "the refused key shows its message (ai-settings-refused-key.png)" \
    differs "$pictures/ai-settings-pane.png" "$pictures/ai-settings-refused-key.png"

press "$window" ctrl+q
wait_exit "$app" 30; rc=$?
[ "$rc" -eq 0 ] && pass "quits" || fail "the program did not quit (status $rc)"
[ ! -s "$work/requests" ] && pass "nothing was sent to the cloud engine's address" ||
    fail "requests reached the cloud engine's address: $(cat "$work/requests")"

[ "$failures" -eq 0 ] || { echo "--- program output"; cat "$work/log"; }
exit "$failures"
