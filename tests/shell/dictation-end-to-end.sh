#!/usr/bin/env bash
# Dictation in the built program as a user meets it, under an X server and a sound server of its
# own: the tiny speech model lies ready in the data folder (offered by a catalogue of the test's
# own), the title of a new entry has the focus, Alt+Shift+D starts the recording of the sound
# server's "testmic" source, a spoken sentence reaches it through its FIFO, Alt+Shift+D again
# stops it, and the transcript stands in the title and is saved with the entry. Every wait polls
# for its condition up to a deadline.
# Usage: dictation-end-to-end.sh <kavelworklog> <speech fixtures folder> <picture folder>
set -uo pipefail

program=$1
fixtures=$2
pictures=${3:-$PWD/pictures}
mkdir -p "$pictures"
. "$(dirname "$0")/x-session.sh"

cleanup() {
    [ -n "${pulse_pid:-}" ] && { kill "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null; }
    x_session_stop
}
trap cleanup EXIT

x_session_start 1400x900

# --- The sound server: one capture source fed from a FIFO that does not exist yet.
sound=$work/sound
mkdir -p "$sound/h"
XDG_RUNTIME_DIR=$sound HOME=$sound/h pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no --log-level=0 \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$sound/native" \
    --load="module-pipe-source source_name=testmic file=$sound/mic.fifo format=s16le rate=16000 channels=1 source_properties=device.description=testmic" \
    --load="module-null-sink" >"$work/pulse-log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER=unix:$sound/native
poll 30 pactl info >/dev/null 2>&1 || { echo "the sound server did not start"; cat "$work/pulse-log"; exit 1; }
pactl set-default-source testmic

# --- The tiny model, ready in the store folder, and a catalogue that offers it as the standard
# variant.
models=$KAVELWORKLOG_DATA_DIR/SpeechModels/parakeet-v3-r1
mkdir -p "$models" "$work/catalog"
cp "$fixtures/tiny-ctc/model.onnx" "$fixtures/tiny-ctc/tokens.txt" "$models/"
printf r1 >"$models/.complete"
python3 - "$models" "$work/catalog/Parakeet.json" <<'PY'
import hashlib, json, os, sys
folder, out = sys.argv[1], sys.argv[2]
files = []
for name in ("model.onnx", "tokens.txt"):
    data = open(os.path.join(folder, name), "rb").read()
    files.append({"path": name, "bytes": len(data), "sha256": hashlib.sha256(data).hexdigest()})
json.dump({"variant": "standard", "repository": "kavel/tiny", "revision": "r1", "name": "Tiny",
           "license": "MIT", "files": files}, open(out, "w"))
PY
export KAVELWORKLOG_SPEECH_CATALOG=$work/catalog

# A user past the guided introduction, with on-device dictation on and the test's microphone.
past_introduction
set_default KavelWorklog.localDictation.enabled.v1 bool true
set_default KavelWorklog.localDictation.model.v1 string standard
set_default KavelWorklog.localDictation.microphone.v1 string testmic

# --- What is on screen and in the store.
titles() { sqlite3 "file:$(store_file)?mode=ro" "SELECT title FROM StoredTimeBlock ORDER BY title" 2>/dev/null; }
stored_ja() { titles | grep -q '^ja'; }
region() { import -window root -crop "$3x$4+$1+$2" +repage rgb:- 2>/dev/null | md5sum; }
region_changed() { [ "$(region "$1" "$2" "$3" "$4")" != "$5" ]; }
region_still() { local a; a=$(region "$@"); sleep 0.2; [ "$(region "$@")" = "$a" ]; }
# The program records: the sound server has a capture stream from the test's source.
recording() { [ -n "$(pactl list short source-outputs 2>/dev/null)" ]; }
not_recording() { ! recording; }

"$program" >>"$work/log" 2>&1 &
app=$!
pids+=($app)
if ! window=$(wait_for_window '^KavelWorklog$' 60); then
    fail "no main window"
    cat "$work/log"
    exit "$failures"
fi
focus "$window" || fail "the main window has no focus"

# The audio (the sound server's client, Qt's audio) is a module the program opens with the first
# dictation, not at the start.
maps_audio() { grep -qE '/lib(pulse|Qt6Multimedia)\.so' "/proc/$app/maps"; }
if maps_audio; then fail "the start mapped the audio libraries"; else pass "the start maps no audio library"; fi

# A double click into the empty day's hours opens the new entry's editor with its title focused
# (440 px from the right edge lies beside the open-slots panel and the empty-day card).
eval "$(xdotool getwindowgeometry --shell "$window")"
x=$((X + WIDTH - 440)) y=$((Y + HEIGHT * 60 / 100))
xdotool mousemove --sync "$x" "$y"
before=$(region $((x - 60)) $((y - 40)) 120 80)
xdotool click --repeat 2 --delay 80 1
if poll 20 region_changed $((x - 60)) $((y - 40)) 120 80 "$before"; then
    poll 10 region_still $((x - 60)) $((y - 40)) 120 80
    pass "the new entry's editor opened"
else
    fail "no entry editor at $x,$y"
fi

press "$window" alt+shift+d
if poll 30 recording; then
    pass "Alt+Shift+D starts recording the test's microphone"
    check "the dictation opened the audio module" grep -q '/libkavelworklog-audio\.so' "/proc/$app/maps"
    # The sentence with 2.5 s of silence after it: once sox is done, at most the FIFO's 64 KiB
    # (2 s) wait unread, so the server has passed the whole sentence on.
    sox "$fixtures/ja.wav" -t raw -r 16000 -c 1 -b 16 -e signed-integer - pad 0 2.5 \
        >"$sound/mic.fifo" 2>>"$work/pulse-log" &
    speaker=$!
    pids+=($speaker)
    poll 20 ended "$speaker" || fail "the speech did not go into the microphone's FIFO"
    window_picture "$window" "$pictures/dictation-recording.png"
    press "$window" alt+shift+d
    check "Alt+Shift+D again ends the recording" poll 30 not_recording
else
    fail "no recording after Alt+Shift+D"
fi

# The transcript stands in the title once the recognizer is done; until then the editor refuses
# to save an untitled entry and stays open, so the save is repeated until it lands.
save_dictated() { press "$window" ctrl+Return; poll 2 stored_ja; }
window_picture "$window" "$pictures/dictation-transcript.png"
check "the dictated title is in the store file" poll 60 save_dictated
echo "stored titles: $(titles | paste -sd'|')"

press "$window" ctrl+q
wait_exit "$app" 30; rc=$?
[ "$rc" -eq 0 ] && pass "quits" || fail "the program did not quit (status $rc)"
leftover=$(find "${TMPDIR:-/tmp}" -maxdepth 1 -name 'KavelWorklog-Dictation-*' -newer "$work/display" 2>/dev/null)
[ -z "$leftover" ] && pass "no recording is left in the temporary folder" || fail "recordings left: $leftover"

[ "$failures" -eq 0 ] || { echo "--- program output"; cat "$work/log"; echo "--- sound server"; tail -20 "$work/pulse-log"; }
exit "$failures"
