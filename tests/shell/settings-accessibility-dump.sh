#!/usr/bin/env bash
# Prints a Settings pane of the built program as a screen reader reads it, in German: the program
# starts with "--language de" in its own session (see x-session.sh) with the screen reader's
# switch on, Ctrl+, opens Settings, the sidebar row is activated over the accessibility bus, and
# accessibility-tree.py prints the window.
# Usage: settings-accessibility-dump.sh <kavelworklog> [sidebar row, "Arbeitstag" unless given]
#        [a picture of the window afterwards]
set -uo pipefail

program=$1
row=${2:-Arbeitstag}
here=$(dirname "$0")
. "$here/x-session.sh"
trap x_session_stop EXIT

x_session_start 1440x900
# A screen reader turns this on; the bus launcher starts with the question.
gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.freedesktop.DBus.Properties.Set \
    org.a11y.Status ScreenReaderEnabled '<true>' >/dev/null || { echo "no accessibility bus"; exit 1; }
past_introduction
start --language de
window=$(wait_for_window '^KavelWorklog$' 60) || { echo "no main window"; cat "$work/log"; exit 1; }
press "$window" ctrl+comma
settings=$(wait_for_window '^Einstellungen$' 30) || { echo "no Settings window"; exit 1; }
python3 "$here/accessibility-tree.py" --press "$row" KavelWorklog Einstellungen
status=$?
[ -n "${3:-}" ] && window_picture "$settings" "$3"
exit $status
