#!/usr/bin/env bash
# The AI features of the built program as a user meets them, under an X server of its own with a
# Secret Service (a keyring daemon) on its own session bus. The Settings window's "KI" row shows
# where AI work runs, a malformed key is refused at once, and nothing goes to the cloud engine's
# address (a server of the test's own on 127.0.0.1) while the user only looks and types, nor is Qt
# Network mapped before the first request opens the network module. Then the
# AI entry window: a key saved in its provider popover, an account typed, the proposal applied,
# and after a restart the block is in the store and the AI entry, which knows of the key only from
# the keyring's answer after the start, sends an account with it. Last, an account of everyday
# clock phrases ("9am - 2pm", "from 2 to 4pm", "3:30 to 5 pm", "from 2 pm to 4:15", "at eight fifteen
# p.m.", French and Polish hours and ranges, a date that is no clock):
# the request offers the clocks they mean, and the blocks booked from the quoted phrases have
# those times; and an account of clocks that only the words around them tell apart, whose answer
# quoting them is taken and booked with the times the text says. Every wait polls for its
# condition up to a deadline.
# Usage: ai-end-to-end.sh <kavelworklog> <picture folder>
set -uo pipefail

program=$1
pictures=${2:-$PWD/pictures}
mkdir -p "$pictures"
. "$(dirname "$0")/x-session.sh"

trap x_session_stop EXIT

x_session_start 1400x900
# The Secret Service the key goes to: a keyring daemon on the run's own session bus, its keyrings
# under the run's home, unlocked with a password fed on its standard input (an empty one would ask
# for a prompt).
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
printf %s "e2e-keyring-password" |
    XDG_DATA_HOME="$HOME/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
    gnome-keyring-daemon --unlock --components=secrets --foreground >"$work/keyring-log" 2>&1 &
pids+=($!)
secrets_up() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true
}
poll 30 secrets_up || { echo "the keyring daemon did not come up"; cat "$work/keyring-log"; exit 1; }
past_introduction

# The cloud engine's address: a server of the test's own on loopback that writes down every request
# (what it asks for and the key it carries) and answers in the Responses format: the key check
# with its object, an entry request with one row on the request's day for the account typed
# below, everything else with an error.
python3 - "$work/requests" "$work/port" "$work/evidence.json" "$work/reading.json" <<'PY' &
import datetime, http.server, json, sys
log, port_file, evidence_file, reading_file = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
class Responses(http.server.BaseHTTPRequestHandler):
    def answer(self, status, body=b""):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def note(self, what):
        with open(log, "a") as f:
            f.write("%s %s %s %s\n" % (self.command, self.path, what, self.headers.get("Authorization", "-")))
    def do_GET(self):
        self.note("-")
        self.answer(404)
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        try:
            request = json.loads(body)
            prompt, user = (m["content"] for m in request["input"])
        except (ValueError, KeyError, TypeError):
            self.note("malformed")
            return self.answer(400)
        if self.path != "/v1/responses":
            self.note("elsewhere")
            return self.answer(404)
        if prompt.startswith("Connection check."):
            self.note("check")
            text = {"ok": True}
        else:
            entry = json.loads(user)
            self.note("entries")
            text = {"entries": [[entry["selectedDate"], "Support", "", "9:45", "11:00", None]],
                    "projectReferences": []}
            if "Deploy at" in entry["text"]:
                # The everyday clock phrases: what the program offers the model is written down,
                # and the answer quotes the user's own phrases, one row each, on the day before.
                with open(evidence_file, "w") as f:
                    json.dump({"clockPhrases": entry["clockPhrases"], "durationPhrases": entry["durationPhrases"]}, f)
                before = lambda n: (datetime.date.fromisoformat(entry["selectedDate"]) - datetime.timedelta(days=n)).isoformat()
                day, day2, day3, day4 = before(1), before(2), before(3), before(4)
                text = {"entries": [[day, "Deploy", "", "at 08:05:30", None, "20 minutes"],
                                    [day, "Hotline", "", "9am", "2pm", None],
                                    [day, "Review", "", "from 2", "4pm", None],
                                    [day, "Appel", "", "17 heures", None, "45 minutes"],
                                    [day, "Call", "", "at eight fifteen p.m.", None, "30 minutes"],
                                    [day, "Dyzur", "", "godzina dwudziesta druga", None, "30 minut"],
                                    [day2, "Reprise", "", "treize heures quarante-cinq", None, "15 minutes"],
                                    [day2, "Konsultacje", "", "miedzy 14", "a 15", None],
                                    [day2, "Codereview", "", "3:30", "5 pm", None],
                                    [day3, "Demo", "", "from 2 pm", "4:15", None],
                                    [day4, "Atelier", "", "14", "16 heures", None]],
                        "projectReferences": []}
            if "Anruf um 12 am Montag" in entry["text"]:
                # Clocks that only the words around them tell apart: the answer quotes them as
                # the request offers them, one row a day before the request's day.
                with open(reading_file, "w") as f:
                    json.dump({"clockPhrases": entry["clockPhrases"]}, f)
                before = lambda n: (datetime.date.fromisoformat(entry["selectedDate"]) - datetime.timedelta(days=n)).isoformat()
                rows = [("Anruf", "um 12", None, "30 Minuten"), ("Spotkanie", "od 14:15", "do 15:45", None),
                        ("Helpdesk", "10", "12 o'clock", None), ("Workshop", "10", "bis 12 Uhr", None),
                        ("Lunch", "12", "1", None), ("Retro", "9.30", "10.30am", None),
                        ("Planning", "3 pm", None, "45 minutes"), ("Kickoff", "10 am", None, "30 minutes"),
                        ("Reunion", "11 h 30", None, "30 minutes"), ("Termin", "ab 14,15 Uhr", None, "15 Minuten"),
                        ("Crash", "at 14:02:33.517", None, "10 minutes")]
                text = {"entries": [[before(5 + i), title, "", start, end, duration]
                                    for i, (title, start, end, duration) in enumerate(rows)],
                        "projectReferences": []}
        output = [{"type": "message", "content": [{"type": "output_text", "text": json.dumps(text)}]}]
        self.answer(200, json.dumps({"status": "completed", "model": request["model"], "output": output}).encode())
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Responses)
open(port_file, "w").write(str(server.server_port))
server.timeout = 0.5
for _ in range(1200):  # ten minutes at most
    server.handle_request()
PY
pids+=($!)
poll 20 test -s "$work/port" || { echo "the Responses server did not start"; exit 1; }
export KAVELWORKLOG_OPENAI_BASE_URL="http://127.0.0.1:$(cat "$work/port")"
: >"$work/requests"

# Whether two pictures show different pixels.
differs() { [ "$(convert "$1" rgb:- 2>/dev/null | md5sum)" != "$(convert "$2" rgb:- 2>/dev/null | md5sum)" ]; }
differs_from_now() { import -window root "$work/now.png" 2>/dev/null; differs "$1" "$work/now.png"; }
# A picture of the screen once it has stopped changing (two equal pictures in a row).
screen_settled() { # file
    import -window root "$1" 2>/dev/null
    local hash; hash=$(convert "$1" rgb:- 2>/dev/null | md5sum)
    [ "$hash" = "${last_picture:-}" ] && return 0
    last_picture=$hash; return 1
}
screen_picture() { last_picture=; poll 5 screen_settled "$1" || true; }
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

# Qt Network comes with the network module at the first request, not with the start.
maps_network() { grep -qE '/libQt6Network\.so' "/proc/$app/maps"; }
if maps_network; then fail "the start mapped Qt Network"; else pass "the start maps no Qt Network"; fi

press "$window" ctrl+q
wait_exit "$app" 30; rc=$?
[ "$rc" -eq 0 ] && pass "quits" || fail "the program did not quit (status $rc)"
[ ! -s "$work/requests" ] && pass "nothing was sent to the cloud engine's address" ||
    fail "requests reached the cloud engine's address: $(cat "$work/requests")"

# --- The AI entry window, with the on-device engine chosen before: its provider popover switches
# to OpenAI and saves a key (checked against the server, kept in the Secret Service, in no file);
# an account typed, "Buchungen vorschlagen" and "Ausgewählte Buchungen übernehmen" book its block;
# after a restart the block is still in the store. The points are the window's layout, given
# from the main window's corner: openbox centres the sheet over it.
key="sk-e2e-0123456789abcdefghij"
blocks() { sqlite3 "file:$(store_file)?mode=ro" "SELECT title FROM StoredTimeBlock ORDER BY title" 2>/dev/null; }
booked() { blocks | grep -qx "Support"; }
requested() { grep -q " $1 Bearer $key\$" "$work/requests"; }
requested_twice() { [ "$(grep -c " $1 Bearer $key\$" "$work/requests")" -ge 2 ]; }
key_item() {
    gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
        --method org.freedesktop.Secret.Service.SearchItems \
        "{'server': 'com.kavelworklog.KavelWorklog.OpenAI', 'user': 'api'}" 2>/dev/null | grep -q "/collection/"
}
# Clicks a point given from a window's corner.
click_from() { # window dx dy
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}
# The AI entry window, once it has taken over from the main window: its id in $sheet. Its points
# are given from its own corner, so that they hold whatever size the main window opens with.
other_window_active() { local a; a=$(xdotool getactivewindow 2>/dev/null) && [ -n "$a" ] && [ "$a" != "$1" ]; }
open_ai_entry() { # main-window
    local X Y WIDTH HEIGHT SCREEN WINDOW
    import -window root "$work/before-sheet.png"
    focus "$1"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    # "KI-Eingabe" stands at the toolbar's right end.
    xdotool mousemove --sync $((X + WIDTH - 277)) $((Y + 32)) click 1
    poll 20 other_window_active "$1" && poll 20 differs_from_now "$work/before-sheet.png" || return 1
    sheet=$(xdotool getactivewindow)
}
# Clicks there, then waits until the screen has changed and stands still again.
click_showing() { # window dx dy
    import -window root "$work/before-click.png" 2>/dev/null
    click_from "$@"
    poll 20 differs_from_now "$work/before-click.png" || echo "the screen did not change after a click at $2,$3"
    screen_picture "$work/after-click.png"
}
set_default ai.provider string local
start
app=$last
if window=$(wait_for_window '^KavelWorklog$' 60); then
    open_ai_entry "$window" || fail "no AI entry window after a click on \"KI-Eingabe\""
    screen_picture "$pictures/ai-entry-window.png"
    # The provider popover, OpenAI in it, the key and its check.
    click_showing "$sheet" 225 13
    click_showing "$sheet" 300 123
    screen_picture "$pictures/ai-entry-provider.png"
    click_from "$sheet" 296 327
    xdotool type --delay 20 "$key"
    click_from "$sheet" 496 327
    check "the key check reaches the server with the typed key" poll 30 requested check
    check "the key check opened the network module" grep -q '/libkavelworklog-network\.so' "/proc/$app/maps"
    check "the key is an item of the Secret Service" poll 20 key_item
    screen_picture "$pictures/ai-entry-key-saved.png"
    # Away from the popover (the first click closes it), into the input; the account, then the
    # proposal.
    click_showing "$sheet" 232 229
    click_from "$sheet" 232 229
    xdotool type --delay 20 "Von 9:45 bis 11:00 Support"
    screen_picture "$work/typed.png"
    click_from "$sheet" 87 480
    check "\"Buchungen vorschlagen\" sends the account" poll 30 requested entries
    poll 20 differs_from_now "$work/typed.png"
    screen_picture "$pictures/ai-entry-proposal.png"
    check "nothing is booked before the apply" test -z "$(blocks)"
    click_from "$sheet" 822 549
    check "\"Ausgewählte Buchungen übernehmen\" books the block" poll 30 booked
    screen_picture "$pictures/ai-entry-applied.png"
    press "$window" ctrl+q
    wait_exit "$app" 30; rc=$?
    [ "$rc" -eq 0 ] && pass "quits after the apply" || fail "the program did not quit after the apply (status $rc)"
else
    fail "no main window for the AI entry"
fi
start
app=$last
if window=$(wait_for_window '^KavelWorklog$' 60); then
    window_picture "$window" "$pictures/ai-entry-restarted.png"
    check "after the restart the store holds the block" booked
    # The restarted program learns of the stored key from the keyring's answer, not before: its AI
    # entry sends the account with that key.
    open_ai_entry "$window" || fail "no AI entry window after the restart"
    click_from "$sheet" 232 229
    xdotool type --delay 20 "Von 9:45 bis 11:00 Support"
    click_from "$sheet" 87 480
    check "after the restart \"Buchungen vorschlagen\" sends the account with the stored key" poll 30 requested_twice entries
    screen_picture "$pictures/ai-entry-restarted-proposal.png"
    # The window's "Schließen" and "Verwerfen" for the proposal not applied, then the quit.
    click_showing "$sheet" 881 13
    click_from "$sheet" 439 300
    press "$window" ctrl+q
    wait_exit "$app" 30 || fail "the restarted program did not quit"
else
    fail "no main window after the restart"
fi

# --- Everyday clock phrases: the clocks the program reads from them itself, in what it offers the
# model and in the blocks it books from the model's quotes.
examples="Deploy at 08:05:30 for 20 minutes. Hotline 9am - 2pm. Review from 2 to 4pm. Review 10:45 to 12 pm."
examples+=" Call at eight fifteen p.m. for 30 minutes. Appel vers 17 heures pendant 45 minutes."
examples+=" Dyzur godzina dwudziesta druga przez 30 minut. Lea a trois tickets ouverts."
examples+=" Code review 3:30 to 5 pm. Demo from 2 pm to 4:15. Reprise vers treize heures quarante-cinq pendant 15 minutes."
examples+=" Konsultacje miedzy 14 a 15. Atelier 14-16 heures. Sprint from 12 to 19 May. Export done 2025-03-14T09:45."
booked_examples() {
    [ "$(sqlite3 "file:$(store_file)?mode=ro" \
        "SELECT title || ' ' || startMinute || '-' || endMinute FROM StoredTimeBlock WHERE title <> 'Support' ORDER BY startMinute, title" \
        2>/dev/null | tr '\n' ',')" = "Deploy 485-505,Hotline 540-840,Reprise 825-840,Atelier 840-960,Demo 840-975,Konsultacje 840-900,Review 840-960,Codereview 930-1020,Appel 1020-1065,Call 1215-1245,Dyzur 1320-1350," ]
}
offered() { # the clock phrases and durations the request carried, as "text=time/boundary" lines
    python3 - "$work/evidence.json" <<'PY'
import json, sys
e = json.load(open(sys.argv[1]))
for p in e["clockPhrases"]:
    print("%s=%s/%s" % (p["text"], p["time"], p.get("boundary", "-")))
for p in e["durationPhrases"]:
    print("%s=%d min" % (p["text"], p["minutes"]))
PY
}
start
app=$last
if window=$(wait_for_window '^KavelWorklog$' 60); then
    open_ai_entry "$window" || fail "no AI entry window for the clock phrases"
    click_from "$sheet" 232 229
    xdotool type --delay 10 "$examples"
    screen_picture "$work/typed-examples.png"
    click_from "$sheet" 87 480
    check "\"Buchungen vorschlagen\" sends the clock phrases" poll 30 test -s "$work/evidence.json"
    poll 20 differs_from_now "$work/typed-examples.png"
    screen_picture "$pictures/ai-entry-clock-phrases.png"
    offered >"$work/offered"
    expected="at 08:05:30=08:05/start
9am=09:00/start
2pm=14:00/end
from 2=14:00/start
4pm=16:00/end
10:45=10:45/start
12 pm=12:00/end
at eight fifteen p.m=20:15/start
17 heures=17:00/-
godzina dwudziesta druga=22:00/-
3:30=15:30/start
5 pm=17:00/end
from 2 pm=14:00/start
4:15=16:15/end
treize heures quarante-cinq=13:45/-
miedzy 14=14:00/start
a 15=15:00/end
14=14:00/start
16 heures=16:00/end
09:45=09:45/-
20 minutes=20 min
30 minutes=30 min
45 minutes=45 min
30 minut=30 min
15 minutes=15 min"
    check "the request offers the clocks the phrases mean and no other (got: $(tr '\n' ';' <"$work/offered"))" \
        test "$(cat "$work/offered")" = "$expected"
    click_from "$sheet" 822 549
    check "the blocks booked from the quoted phrases have the times they mean" poll 30 booked_examples
    screen_picture "$pictures/ai-entry-clock-phrases-applied.png"
    press "$window" ctrl+q
    wait_exit "$app" 30 || fail "the program did not quit after the clock phrases"
else
    fail "no main window for the clock phrases"
fi
# --- Clocks that only the words around them tell apart: German "am" ("on") after a clock, the
# other side's clock in a range, ranges without a day half, a day after its month, French hours
# with spaced minutes, a comma clock, fractional seconds, quantities that are no clock. The request
# offers the clocks the text says, and the answer quoting them is taken and booked with them.
reading="Anruf um 12 am Montag fuer 30 Minuten. Spotkanie od 14:15 do 15:45. Helpdesk 10 to 12 o'clock."
reading+=" Workshop 10 bis 12 Uhr. Lunch 12 to 1. Retro 9.30-10.30am. Planning on March 7 3 pm for 45 minutes."
reading+=" Kickoff Oct 2 10 am for 30 minutes. Reunion 11 h 30 pendant 30 minutes. Termin ab 14,15 Uhr fuer 15 Minuten."
reading+=" Crash at 14:02:33.517 for 10 minutes. Budget bis 2 Mio. Euro, Test bis 50 kHz."
reading_titles="'Anruf','Spotkanie','Helpdesk','Workshop','Lunch','Retro','Planning','Kickoff','Reunion','Termin','Crash'"
booked_reading() {
    [ "$(sqlite3 "file:$(store_file)?mode=ro" \
        "SELECT title || ' ' || startMinute || '-' || endMinute FROM StoredTimeBlock WHERE title IN ($reading_titles) ORDER BY title" \
        2>/dev/null | tr '\n' ',')" = "Anruf 720-750,Crash 842-852,Helpdesk 600-720,Kickoff 600-630,Lunch 720-780,Planning 900-945,Retro 570-630,Reunion 690-720,Spotkanie 855-945,Termin 855-870,Workshop 600-720," ]
}
start
app=$last
if window=$(wait_for_window '^KavelWorklog$' 60); then
    open_ai_entry "$window" || fail "no AI entry window for the reading's clocks"
    click_from "$sheet" 232 229
    xdotool type --delay 10 "$reading"
    screen_picture "$work/typed-reading.png"
    click_from "$sheet" 87 480
    check "\"Buchungen vorschlagen\" sends the reading's clocks" poll 30 test -s "$work/reading.json"
    poll 20 differs_from_now "$work/typed-reading.png"
    screen_picture "$pictures/ai-entry-reading.png"
    offered_reading=$(python3 -c 'import json, sys
for p in json.load(open(sys.argv[1]))["clockPhrases"]:
    print("%s=%s/%s" % (p["text"], p["time"], p.get("boundary", "-")))' "$work/reading.json" | tr '\n' ';')
    expected_reading="um 12=12:00/start;od 14:15=14:15/start;do 15:45=15:45/end;10=10:00/start;12 o'clock=12:00/end;"
    expected_reading+="10=10:00/start;bis 12 Uhr=12:00/end;12=12:00/start;1=13:00/end;9.30=09:30/start;10.30am=10:30/end;"
    expected_reading+="3 pm=15:00/-;10 am=10:00/-;11 h 30=11:30/-;ab 14,15 Uhr=14:15/start;at 14:02:33.517=14:02/start;"
    check "the request offers the clocks the text says and no other (got: $offered_reading)" \
        test "$offered_reading" = "$expected_reading"
    # The fifth card, "Lunch 12 to 1", behind the review's next arrow (the pointer stays on it: a
    # move to where it already is would wait for a motion that never comes).
    click_from "$sheet" 906 76
    for _ in 1 2 3; do xdotool click 1; done
    screen_picture "$pictures/ai-entry-reading-lunch.png"
    click_from "$sheet" 822 549
    check "the answer quoting them is taken and its blocks have the times the text says" poll 30 booked_reading
    screen_picture "$pictures/ai-entry-reading-applied.png"
    press "$window" ctrl+q
    wait_exit "$app" 30 || fail "the program did not quit after the reading's clocks"
else
    fail "no main window for the reading's clocks"
fi
# A termination signal (a logout, a kill) asks nothing: with the AI entry window open, with an
# account typed or empty, the program ends on the first SIGTERM within a few seconds.
for typed in "Von 9:45 bis 11:00 Support" ""; do
    start
    app=$last
    if window=$(wait_for_window '^KavelWorklog$' 60); then
        open_ai_entry "$window" || fail "no AI entry window before the signal"
        if [ -n "$typed" ]; then
            click_from "$sheet" 232 229
            xdotool type --delay 20 "$typed"
            screen_picture "$pictures/ai-entry-before-sigterm.png"
        fi
        kill -TERM "$app"
        wait_exit "$app" 10; rc=$?
        [ "$rc" -eq 0 ] && pass "SIGTERM ends the program with the AI entry window open (typed: '${typed}')" ||
            fail "SIGTERM with the AI entry window open (typed: '${typed}'): status $rc"
        running "$app" && kill -KILL "$app"
    else
        fail "no main window before the signal"
    fi
done

leaks=$(grep -rlF "$key" "$work" 2>/dev/null | grep -vx "$work/requests")
[ -z "$leaks" ] && pass "the key is in no file of the run" || fail "the key stands in $leaks"

[ "$failures" -eq 0 ] || { echo "--- program output"; cat "$work/log"; }
exit "$failures"
