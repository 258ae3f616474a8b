#!/usr/bin/env bash
# The built program as a user meets it: its own X server (Xvfb on a free display) with a window
# manager, its own session bus (which starts the desktop portal and the accessibility bus on
# demand, as a desktop's does), fresh data and config folders, xdotool for keys and windows.
# Every wait polls for its condition up to a deadline; keys go to a window once it has the focus.
# Each user action is one helper below, so that a step reads as the actions it takes.
# Usage: end-to-end.sh <kavelworklog> <picture folder>
set -uo pipefail

program=$1
pictures=${2:-$PWD/pictures}
mkdir -p "$pictures"
. "$(dirname "$0")/x-session.sh"

trap x_session_stop EXIT

# A common laptop screen: the first window's frame is checked against it at every start below
# (the ShellFirstWindowFits tests check the first start on a smaller one too).
screen_width=1440 screen_height=900
x_session_start ${screen_width}x${screen_height}

# --- Launches and windows ------------------------------------------------------------------
# The main window: the one titled exactly "KavelWorklog".
wait_window() { wait_for_window '^KavelWorklog$' 60; }
window_pid() { xprop -id "$1" _NET_WM_PID 2>/dev/null | awk '{ print $3 }'; }
# Brings the window to the front and clicks into its middle, as a user starting to work in it.
click_into() { # window
    local X Y WIDTH HEIGHT SCREEN WINDOW
    focus "$1" || return 1
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    poll 10 focused "$1"
}
type_into() { focus "$1" || { echo "no focus on $1 for typing"; return 1; }; xdotool type --delay 20 "$2"; }
# Ends the program with the quit command and waits for the process.
quit_by_keys() { press "$1" ctrl+q && wait_exit "$2" 30; }
# Closes the window as its title bar's close button does (the window manager's close key).
close_window() { press "$1" alt+F4; }
# A launcher's startup id: it carries the server time of the user's action, which an X server
# counts in milliseconds of the monotonic clock.
startup_id() { python3 -c 'import time; print("e2e-launch_TIME%d" % (int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1000) & 0xffffffff))'; }

# --- What is on screen and in the store ----------------------------------------------------
titles() { sqlite3 "file:$(store_file)?mode=ro" "SELECT title FROM StoredTimeBlock ORDER BY title" 2>/dev/null; }
stored() { titles | grep -qx "$1"; }
# The process ends with 0, and the entry made just before is in the store file.
ends_saving() { # pid how title
    local rc
    wait_exit "$1" 30; rc=$?
    [ "$rc" -eq 0 ] && pass "$2 ends the program with 0" || fail "$2: status $rc"
    stored "$3" && pass "the entry \"$3\" made before $2 is in the store file" ||
        fail "after $2 the store file holds: $(titles | paste -sd'|')"
}
# A picture of the screen once it has stopped changing (two equal pictures in a row).
settled() { # file: a picture equal to the one before, else remembers it
    import -window root "$1" 2>/dev/null
    local hash; hash=$(convert "$1" rgb:- 2>/dev/null | md5sum)
    [ "$hash" = "${last_picture:-}" ] && return 0
    last_picture=$hash; return 1
}
picture() { last_picture=; poll 5 settled "$1" || true; }
# A hash of what a screen rectangle shows.
region() { # x y width height
    import -window root -crop "$3x$4+$1+$2" +repage rgb:- 2>/dev/null | md5sum
}
region_changed() { [ "$(region "$1" "$2" "$3" "$4")" != "$5" ]; }
region_still() { local a; a=$(region "$@"); sleep 0.2; [ "$(region "$@")" = "$a" ]; }

# A free minute of the day timeline, from the window's geometry and the timeline's layout: the
# open-slots panel and the scroll bar take the right 240 px, the empty-day card the left part of
# the hours, so 440 px from the right edge is inside the hours and beside every card; the rows
# between 40 % and 80 % of the height lie inside the scrolled hours and above the notice of
# unrecorded time that may cover their bottom.
timeline_point() { # window fraction-of-height-in-percent -> "x y"
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$((X + WIDTH - 440)) $((Y + HEIGHT * $2 / 100))"
}
# The colours of the screen column at x from y0 to y1, one "y colour" per line.
column() { # picture x y0 y1
    convert "$1" -crop "1x$(($4 - $3))+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
        awk -v y0="$3" 'NR > 1 { split($1, a, /[,:]/); print a[2] + y0, $3 }'
}
# A block card in the column: rows whose colour the empty day's column never shows (its fill,
# or only its outline where the card is drawn quietly), grouped while less than 80 rows apart; a
# group 20 to 120 rows tall (a 30-minute card) is printed as "first last".
card_rows() { # picture empty-picture x y0 y1
    column "$2" "$3" "$4" "$5" | awk '{ print $2 }' | sort -u >"$work/empty-colours"
    column "$1" "$3" "$4" "$5" | awk 'NR == FNR { seen[$1] = 1; next }
        !($2 in seen) { if (n && $1 - last >= 80) { if (last - first >= 20 && last - first <= 120) { print first, last; exit } n = 0 }
                        if (!n) first = $1; last = $1; n++ }
        END { if (n && last - first >= 20 && last - first <= 120) print first, last }' "$work/empty-colours" - | head -1
}
timeline_card() { # picture window x -> "first last" of a card in the timeline's hours
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$2")"
    card_rows "$1" "$pictures/main-window.png" "$3" $((Y + HEIGHT * 30 / 100)) $((Y + HEIGHT * 90 / 100))
}
# A point of the day timeline with no card within 50 rows of it: the column there shows only the
# colours the empty day showed. The hours scroll with the time of day, so a fixed height may meet
# a card made earlier.
free_timeline_point() { # window picture -> "x y"
    local pct x y X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    column "$pictures/main-window.png" $((X + WIDTH - 440)) $((Y + HEIGHT * 30 / 100)) $((Y + HEIGHT * 90 / 100)) |
        awk '{ print $2 }' | sort -u >"$work/empty-colours"
    for pct in 60 45 75 40 80 50 70 55 65; do
        read -r x y < <(timeline_point "$1" "$pct")
        column "$2" "$x" $((y - 50)) $((y + 50)) | awk 'NR == FNR { seen[$1] = 1; next } !($2 in seen) { busy = 1 }
            END { exit busy }' "$work/empty-colours" - && { echo "$x $y"; return 0; }
    done
    timeline_point "$1" 60
}
# Double-clicks the day timeline at the point, and once the entry editor shows there, types a
# title and confirms it.
enter_block() { # window x y title
    focus "$1" || { echo "no focus for a new entry"; return 1; }
    xdotool mousemove --sync "$2" "$3"
    local before
    before=$(region $(($2 - 60)) $(($3 - 40)) 120 80)
    xdotool click --repeat 2 --delay 80 1
    poll 20 region_changed $(($2 - 60)) $(($3 - 40)) 120 80 "$before" || { echo "no entry editor at $2,$3"; return 1; }
    # Keys typed while the editor is still coming up would miss its title field.
    poll 10 region_still $(($2 - 60)) $(($3 - 40)) 120 80
    type_into "$1" "$4" && press "$1" ctrl+Return
}
# The card at a point: "first last" of its rows in the column at x within 100 rows of y, against
# a picture from before the card.
card_at() { # picture picture-before x y
    card_rows "$1" "$2" "$3" $(($4 - 100)) $(($4 + 100))
}

# --- 0. The first start on fresh folders shows the guided introduction's invitation. The tour
# runs from the keyboard: Space on the focused button starts it and moves on; a block entered on
# the practice timeline shows but never reaches the store file; Ctrl+Q asks to leave the practice
# and the program stays; Space keeps the settings, and the log is still empty. ----------------
defaults_file() { echo "$XDG_CONFIG_HOME/KavelWorklog/defaults.json"; }
defaults_hold() { grep -q "$1" "$(defaults_file)" 2>/dev/null; }
station_shown() { # picture-before -> the window's guide column changed from that picture
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$tour")"
    region_changed $((X + WIDTH - 270)) $((Y + 120)) 270 160 "$1"
}
guide_region() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$tour")"
    region $((X + WIDTH - 270)) $((Y + 120)) 270 160
}
# A free minute of the practice's day timeline: as timeline_point, left of the guide column.
practice_point() { # window fraction-of-height-in-percent -> "x y"
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$((X + WIDTH - 271 - 440)) $((Y + HEIGHT * $2 / 100))"
}
guide_still() { local a; a=$(guide_region); sleep 0.2; [ "$(guide_region)" = "$a" ]; }
no_block_stored() { [ -z "$(titles)" ]; }
start
touring=$last
if tour=$(wait_window); then
    pass "the first start shows the main window $tour"
    check "its frame lies inside the ${screen_width} × ${screen_height} screen" poll 20 frame_inside "$tour" "$screen_width" "$screen_height"
    picture "$pictures/onboarding-invitation.png"
    check "the defaults file holds the started introduction" poll 20 defaults_hold '"started"'
    before=$(guide_region)
    press "$tour" space
    if practice=$(wait_for_window '^KavelWorklog · Practice$' 30); then
        pass "Space starts the practice, titled \"$(xdotool getwindowname "$practice")\""
        poll 10 station_shown "$before"
        picture "$pictures/onboarding-station-0.png"
        for step in 1 2; do
            # Next waits while the practice calendar is still being listed: Space again then.
            before=$(guide_region)
            moved=
            for _ in 1 2 3 4 5; do
                press "$practice" space
                poll 4 station_shown "$before" && { moved=1; break; }
                # The setup station waits for a calendar choice with the focus on it: Down picks
                # "no calendar", the entry after the placeholder, and the focus returns to Next.
                [ "$step" = 2 ] && press "$practice" Down
            done
            [ -n "$moved" ] && pass "Space moves on to station $step" || fail "Space did not move on to station $step"
            poll 10 guide_still
        done
        picture "$pictures/onboarding-station-2-empty.png"
        read -r px py < <(practice_point "$practice" 60)
        enter_block "$practice" "$px" "$py" "Practised end to end"
        picture "$pictures/onboarding-station-2.png"
        rows=$(card_at "$pictures/onboarding-station-2.png" "$pictures/onboarding-station-2-empty.png" "$px" "$py")
        [ -n "$rows" ] && pass "the practice block's card is on screen (rows $rows)" || fail "no practice card at $px,$py"
        check "the practice block is not in the store file" no_block_stored
        before=$(region 0 0 "$screen_width" "$screen_height")
        press "$practice" ctrl+q
        poll 15 region_changed 0 0 "$screen_width" "$screen_height" "$before"
        poll 10 region_still 0 0 "$screen_width" "$screen_height"
        picture "$pictures/onboarding-summary.png"
        check "Ctrl+Q during the practice leaves the program running" running "$touring"
        press "$practice" space
        if kept=$(wait_window); then
            pass "Space keeps the settings and shows the work log \"$(xdotool getwindowname "$kept")\""
            picture "$pictures/onboarding-after.png"
            check "the store file holds no block after the practice" no_block_stored
            check "the defaults file holds the completed introduction" poll 20 defaults_hold '"complete"'
            quit_by_keys "$kept" "$touring"; rc=$?
            [ "$rc" -eq 0 ] && pass "Ctrl+Q after the practice quits with 0" || fail "Ctrl+Q after the practice: status $rc"
        else
            fail "no work-log window after keeping"
        fi
    else
        fail "Space did not start the practice"; cat "$work/log"
    fi
else
    fail "no main window at the first start"; cat "$work/log"; exit 1
fi

# --- 1. The main window comes up by its title; a picture of the real window. -----------------
start
first=$last
if window=$(wait_window); then
    pass "main window $window"
    check "the work log's frame lies inside the screen" poll 20 frame_inside "$window" "$screen_width" "$screen_height"
    picture "$pictures/main-window.png"
else
    fail "no main window"; cat "$work/log"; exit 1
fi

# --- 2. A second launch ends with 0 (at once where the machine is idle) and the first comes
# forward, as a launcher's startup id lets it.
xlogo -geometry 300x300+50+50 >/dev/null 2>&1 &
pids+=($!)
logo=$!
other=$(wait_for_window '^xlogo$' 30)
focus "$other" || fail "xlogo has no focus"
begin=$(now_ms)
DESKTOP_STARTUP_ID=$(startup_id) start
wait_exit "$last" 30; rc=$?
elapsed=$(( $(now_ms) - begin ))
[ "$rc" -eq 0 ] && pass "second launch exits 0 after ${elapsed} ms" || fail "second launch status $rc after ${elapsed} ms"
check "the first instance came forward" poll 10 focused "$window"

# --- 3. A block entered on the day timeline; Ctrl+Q quits through the guard and the lock goes
# with the process; the next start shows the block, which the store file holds.
read -r click_x click_y < <(timeline_point "$window" 70)
enter_block "$window" "$click_x" "$click_y" "Entered end to end"
picture "$pictures/entered.png"
press "$window" ctrl+q
ends_saving "$first" "Ctrl+Q" "Entered end to end"
start
again=$last
if window=$(wait_window); then
    picture "$pictures/restarted.png"
    rows=$(timeline_card "$pictures/restarted.png" "$window" "$click_x")
    [ -n "$rows" ] && pass "the block's card is on screen after the restart (rows $rows)" ||
        fail "no block card in the timeline after the restart"
    quit_by_keys "$window" "$again" || fail "the restarted program did not quit"
else
    fail "no main window after the restart"
fi

# --- 4. Twenty launches at once leave exactly one running: the one whose window shows. -------
crowd=()
for _ in $(seq 1 20); do start; crowd+=("$last"); done
count_running() { local n=0 pid; for pid in "${crowd[@]}"; do running "$pid" && n=$((n + 1)); done; echo "$n"; }
one_left() { [ "$(count_running)" -le 1 ]; }
poll 60 one_left
left=$(count_running)
[ "$left" -eq 1 ] && pass "20 launches leave one" || fail "$left of 20 launches still run"
survivor=
if window=$(wait_window); then
    survivor=$(window_pid "$window")
    running "${survivor:-0}" && printf '%s\n' "${crowd[@]}" | grep -qx "$survivor" &&
        pass "the window belongs to launch $survivor" || fail "the window's process ${survivor:-?} is none of the launches"
else
    fail "no window of the surviving launch"
fi
bad=0
for pid in "${crowd[@]}"; do
    [ "$pid" = "$survivor" ] && continue
    wait_exit "$pid" 5; rc=$?
    [ "$rc" -eq 0 ] || { bad=$((bad + 1)); echo "launch $pid: status $rc"; }
done
[ "$bad" -eq 0 ] && pass "the other 19 exit 0" || fail "$bad launches did not exit 0"

# --- 5. SIGTERM right after an edit through the window ends the process through the flush: the
# next start has the edit. The new block goes well above the first one's card: the bottom of the
# hours may hold the notice of unrecorded time.
if [ -n "$survivor" ] && running "$survivor"; then
    picture "$pictures/before-signal.png"
    read -r card_top card_bottom < <(timeline_card "$pictures/before-signal.png" "$window" "$click_x")
    free_y=$(( $(timeline_point "$window" 55 | cut -d' ' -f2) ))
    [ -n "${card_top:-}" ] && [ $((free_y + 120)) -gt "$card_top" ] && free_y=$((card_top - 120))
    enter_block "$window" "$click_x" "$free_y" "Saved by the signal"
    kill -TERM "$survivor"
    ends_saving "$survivor" "SIGTERM" "Saved by the signal"
else
    fail "no surviving launch to signal"
fi

# --- 6. Closing the last window ends the program (no tray icon keeps it) through the quit
# guard, which saves the edit made just before.
start
closing=$last
if window=$(wait_window); then
    picture "$pictures/before-close.png"
    read -r x y < <(free_timeline_point "$window" "$pictures/before-close.png")
    enter_block "$window" "$x" "$y" "Kept by the close"
    close_window "$window"
    ends_saving "$closing" "closing the window" "Kept by the close"
else
    fail "no main window to close"
fi

# --- 7. Undo and redo while the pointer rests on the card they take away and bring back: the
# program keeps running, and the store file follows. The second card lies below the first. A
# data folder of its own keeps the entries of the steps before out of the way.
stored_not() { ! stored "$1"; }
shared_data=$KAVELWORKLOG_DATA_DIR
export KAVELWORKLOG_DATA_DIR=$work/data-undo
mkdir -p "$KAVELWORKLOG_DATA_DIR"
start
undoing=$last
if window=$(wait_window); then
    read -r x y < <(timeline_point "$window" 45)
    read -r _ y2 < <(timeline_point "$window" 65)
    enter_block "$window" "$x" "$y" "Kept before the undo"
    check "the first entry is in the store file" poll 30 stored "Kept before the undo"
    picture "$pictures/before-second.png"
    enter_block "$window" "$x" "$y2" "Undone under the pointer"
    check "the second entry is in the store file" poll 30 stored "Undone under the pointer"
    picture "$pictures/before-undo.png"
    read -r top bottom < <(card_at "$pictures/before-undo.png" "$pictures/before-second.png" "$x" "$y2")
    if [ -n "${bottom:-}" ]; then
        # Resting on the card: it shows its hover look once the pointer has entered it.
        xdotool mousemove --sync "$x" $(( (top + bottom) / 2 ))
        press "$window" ctrl+z
        check "the store file loses the entry the undo takes away" poll 30 stored_not "Undone under the pointer"
        picture "$pictures/undone.png"
        check "the program runs on after the undo under the pointer" running "$undoing"
        press "$window" ctrl+shift+z
        check "the redo brings the entry back into the store file" poll 30 stored "Undone under the pointer"
        picture "$pictures/redone.png"
        check "the program runs on after the redo" running "$undoing"
        check "the entry before is untouched" stored "Kept before the undo"
    else
        fail "no card under the pointer at $x,$y2"
    fi

    # --- 8. Ctrl+Q while a new entry is being typed asks whether to keep it; "Speichern" (the
    # question's first button; the focus starts on "keep editing", the last) stores the typed
    # title, and the program ends.
    read -r _ y3 < <(timeline_point "$window" 55)
    focus "$window" || fail "no focus for the unfinished entry"
    xdotool mousemove --sync "$x" "$y3"
    before=$(region $((x - 60)) $((y3 - 40)) 120 80)
    xdotool click --repeat 2 --delay 80 1
    poll 20 region_changed $((x - 60)) $((y3 - 40)) 120 80 "$before" || fail "no entry editor at $x,$y3"
    poll 10 region_still $((x - 60)) $((y3 - 40)) 120 80
    type_into "$window" "Typed, then quit"
    press "$window" ctrl+q
    if question=$(wait_for_window 'Änderungen am Eintrag behalten|Keep the changes to this entry' 30); then
        pass "Ctrl+Q with an open entry asks \"$(xdotool getwindowname "$question")\""
        picture "$pictures/keep-changes.png"
        check "the program waits for the answer" running "$undoing"
        press "$question" shift+Tab shift+Tab space
        ends_saving "$undoing" "\"Speichern\" after Ctrl+Q" "Typed, then quit"
    else
        fail "Ctrl+Q with an open entry asked nothing"
        kill -TERM "$undoing"
    fi
else
    fail "no main window for the undo"
fi
export KAVELWORKLOG_DATA_DIR=$shared_data

# --- 9. Quick capture takes the keyboard from another application's window, opened by its hot
# key and by a launch with its switch (what a desktop shortcut runs); what is typed lands in it.
capture_panel() { wait_for_window '^KavelWorklog · ' 30; }
ended_panel() { ! shows '^KavelWorklog · '; }
# The user clicks into xlogo, then the action opens the panel. It has the focus, and an entry
# typed into it is saved.
capture_from_xlogo() { # title action...
    local title=$1 panel; shift
    click_into "$other" || fail "xlogo has no focus"
    "$@"
    if ! panel=$(capture_panel); then fail "no capture panel for \"$title\""; return; fi
    pass "the capture panel \"$(xdotool getwindowname "$panel")\" opened for \"$title\""
    if poll 10 focused "$panel"; then pass "the panel has the keyboard focus"; else
        fail "the focus is on $(xdotool getwindowfocus 2>/dev/null), not on the panel $panel"; return; fi
    picture "$pictures/quick-capture.png"
    xdotool type --delay 20 "$title"
    xdotool key ctrl+Return
    check "the entry typed into the panel is in the store file" poll 30 stored "$title"
    check "the panel closes once the entry is saved" poll 30 ended_panel
}
hot_key() { xdotool key ctrl+alt+shift+l; }
capture_launch() {
    local begin; begin=$(now_ms)
    DESKTOP_STARTUP_ID=$(startup_id) start --quick-capture
    wait_exit "$last" 30; rc=$?
    [ "$rc" -eq 0 ] && pass "a quick-capture launch exits 0 after $(( $(now_ms) - begin )) ms" ||
        fail "quick-capture launch status $rc"
}
start
capturing=$last
if wait_window >/dev/null; then
    capture_from_xlogo "Captured by the key" hot_key
    capture_from_xlogo "Captured by the launch" capture_launch
    kill -TERM "$capturing"
    wait_exit "$capturing" 30 || fail "the instance with the panel did not end on SIGTERM"
else
    fail "no main window for the quick capture"
fi
kill "$logo" 2>/dev/null

# --- 10. A store file of random bytes: the program runs session-only and leaves the file intact.
rm -f "$KAVELWORKLOG_DATA_DIR"/KavelWorklog-06.store*
head -c 65536 /dev/urandom >"$(store_file)"
before=$(sha256sum <"$(store_file)")
start
broken=$last
if window=$(wait_window); then
    picture "$pictures/unreadable-store.png"
    quit_by_keys "$window" "$broken"; rc=$?
    [ "$rc" -eq 0 ] && pass "quits on an unreadable store" || fail "unreadable store: status $rc"
else
    fail "no window on an unreadable store"
fi
after=$(sha256sum <"$(store_file)")
[ "$before" = "$after" ] && pass "the unreadable file is byte-for-byte unchanged" || fail "the unreadable file changed"

# --- 9. Ctrl+, opens the Settings window titled "Settings"; its picture in both looks (the dark
# one is the default, the light one is chosen in the stored defaults), its sidebar in that look.
rm -f "$KAVELWORKLOG_DATA_DIR"/KavelWorklog-06.store*
settings_window() { wait_for_window '^Settings$' 30; }
# The brightness (0 to 255) of a picture's pixel.
brightness() { convert "$1" -crop "1x1+$2+$3" +repage -colorspace Gray -format '%[fx:int(255*p.r)]' info: 2>/dev/null; }
choose_light_look() { set_default KavelWorklog.appearance.v1 string light; }
for look in dark light; do
    [ "$look" = light ] && choose_light_look
    start
    looking=$last
    if window=$(wait_window); then
        press "$window" ctrl+comma
        if settings=$(settings_window); then
            pass "Ctrl+, opens the Settings window ($look)"
            window_picture "$settings" "$pictures/settings-$look.png"
            # A point of the sidebar below its last row.
            level=$(brightness "$pictures/settings-$look.png" 100 520)
            if [ "$look" = light ]; then [ "${level:-0}" -ge 200 ]; else [ "${level:-255}" -le 80 ]; fi &&
                pass "the Settings window is drawn $look (sidebar at $level)" ||
                fail "the Settings window is not drawn $look (sidebar at ${level:-?})"
        else
            fail "no Settings window after Ctrl+, ($look)"
        fi
        quit_by_keys "$window" "$looking" || fail "the program with the Settings window did not quit ($look)"
    else
        fail "no main window for the Settings window ($look)"
    fi
done

# --- 11. The sidebar's Statistics row opens the statistics screen: the row takes the selection
# fill from the timeline's, and the content stands on the screen's own light background (the
# look chosen above). The window is 1440 wide, so the sidebar is inline. Its rows are found from
# the selected timeline row, the first that is not white 200 px from the window's edge (right of
# the headings, inside the rows); the statistics row, the first of the second group, lies 109 px
# below its centre.
# The colour ("#RRGGBB") of a picture's pixel.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1; }
selected_row() { # picture -> the centre of the first run of filled rows in the sidebar
    column "$1" 200 40 400 | awk '$2 != "#FFFFFF" { if (!n) first = $1; else if ($1 != last + 1) exit; last = $1; n++ }
        END { if (n >= 10) print int((first + last) / 2) }'
}
row_selected() { # window y fill
    import -window "$1" "$work/now.png" 2>/dev/null
    [ "$(pixel "$work/now.png" 200 "$2")" = "$3" ]
}
start
counting=$last
if window=$(wait_window); then
    window_picture "$window" "$pictures/before-statistics.png"
    timeline_row=$(selected_row "$pictures/before-statistics.png")
    if [ -n "$timeline_row" ]; then
        fill=$(pixel "$pictures/before-statistics.png" 200 "$timeline_row")
        statistics_row=$((timeline_row + 109))
        focus "$window" || fail "no focus for the sidebar"
        xdotool mousemove --window "$window" --sync 80 "$statistics_row" click 1
        check "a click on the sidebar's Statistics row selects it" poll 20 row_selected "$window" "$statistics_row" "$fill"
        window_picture "$window" "$pictures/statistics.png"
        [ "$(pixel "$pictures/statistics.png" 200 "$timeline_row")" != "$fill" ] &&
            pass "the timeline's row is no longer selected" || fail "the timeline's row is still selected"
        background=$(pixel "$pictures/statistics.png" 225 450)
        [ "$background" = "#F4F6F2" ] && pass "the statistics screen shows (statistics.png)" ||
            fail "no statistics screen: the content shows ${background:-?} (statistics.png)"
    else
        fail "no selected row in the sidebar (before-statistics.png)"
    fi
    quit_by_keys "$window" "$counting" || fail "the program on the statistics screen did not quit"
else
    fail "no main window for the statistics"
fi

# --- 12. A calendar folder (one event file a file, as sync tools keep it) chosen in the defaults:
# its event of today is copied into the log; an event file added while the program runs (written
# under another name and renamed into place, as sync tools do) is copied too, without a restart.
choose_calendar() { set_default selectedEventKitCalendarIdentifier string "$1"; } # identifier
event_file() { # file uid title start-hour
    local day; day=$(date +%Y%m%d)
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//end to end//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:%sT000000Z\r\nDTSTART:%sT%02d0000\r\nDTEND:%sT%02d3000\r\nSUMMARY:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
        "$2" "$day" "$day" "$4" "$day" "$4" "$3" >"$1"
}
calendars=$work/calendars
mkdir -p "$calendars/work"
event_file "$calendars/work/first.ics" e2e-first "Meeting from the folder" 9
choose_calendar "file:$(cd "$calendars/work" && pwd -P)"
export KAVELWORKLOG_CALENDAR_PATH=$calendars
start
reading=$last
if window=$(wait_window); then
    check "the folder's event of today is copied into the log" poll 90 stored "Meeting from the folder"
    event_file "$calendars/work/.added.ics.tmp" e2e-added "Added while running" 11
    mv "$calendars/work/.added.ics.tmp" "$calendars/work/added.ics"
    check "an event file added to the folder while the program runs is copied too" poll 120 stored "Added while running"
    window_picture "$window" "$pictures/calendar-file-added.png"
    quit_by_keys "$window" "$reading" || fail "the program reading the calendar folder did not quit"
else
    fail "no main window for the calendar folder"
fi
unset KAVELWORKLOG_CALENDAR_PATH

# --- 13. General → Language switched from English to Deutsch in the Settings window while the
# main window shows: the main window's texts turn German at once, without a restart, as a start
# in German draws them. Its menu bar and sidebar (the left 215 px of the window) and its header
# (the top 105 px right of them) are compared with those of a start with "--language de" on the
# same folders; the hours, the now line and the open time below the header move on with the
# clock. The Settings window opens on General and is 800 × 600; while it reads English its
# language picker lies at (345, 394) in it, and the second choice is Deutsch.
window_texts() { # picture -> a hash of the menu bar, the sidebar and the header
    { convert "$1" -crop 215x4000+0+0 +repage rgb:-; convert "$1" -crop 4000x105+215+0 +repage rgb:-; } 2>/dev/null |
        md5sum
}
shows_german() { # window
    import -window "$1" "$work/now.png" 2>/dev/null
    [ "$(window_texts "$work/now.png")" = "$german" ]
}
# The picker's list is a window of its own.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
more_windows() { [ "$(windows_of "$1")" -gt "$2" ]; }
language_stored() { python3 - "$(defaults_file)" "$1" <<'PY'
import json, sys
try:
    value = json.load(open(sys.argv[1])).get("KavelWorklog.language", {}).get("v")
except (OSError, ValueError):
    value = None
sys.exit(0 if value == sys.argv[2] else 1)
PY
}
export KAVELWORKLOG_DATA_DIR=$work/data-language
mkdir -p "$KAVELWORKLOG_DATA_DIR"
german=
start --language de
speaking=$last
if window=$(wait_window); then
    window_picture "$window" "$pictures/language-started-german.png"
    german=$(window_texts "$pictures/language-started-german.png")
    quit_by_keys "$window" "$speaking" || fail "the program started in German did not quit"
else
    fail "no main window started in German"
fi
start
switching=$last
if [ -n "$german" ] && window=$(wait_window); then
    window_picture "$window" "$pictures/language-before-switch.png"
    [ "$(window_texts "$pictures/language-before-switch.png")" != "$german" ] &&
        pass "the main window starts in English" || fail "the main window does not start in English"
    press "$window" ctrl+comma
    if settings=$(settings_window); then
        focus "$settings" || fail "no focus on the Settings window"
        opened=$(windows_of "$switching")
        xdotool mousemove --window "$settings" --sync 345 394 click 1
        poll 10 more_windows "$switching" "$opened" || fail "no list of languages opened"
        xdotool key Down Return
        if german_settings=$(wait_for_window '^Einstellungen$' 20); then
            pass "Deutsch chosen in the Settings window, now titled \"Einstellungen\""
            check "the choice is stored" poll 10 language_stored de
            window_picture "$german_settings" "$pictures/language-settings-german.png"
            close_window "$german_settings"
            check "the main window's texts turn German without a restart" poll 10 shows_german "$window"
            window_picture "$window" "$pictures/language-switched-german.png"
            check "the program that switched runs on" running "$switching"
        else
            fail "choosing Deutsch did not turn the Settings window German"
        fi
    else
        fail "no Settings window for the language"
    fi
    quit_by_keys "$window" "$switching" || fail "the program that switched its language did not quit"
else
    fail "no main window to switch the language in"
fi
export KAVELWORKLOG_DATA_DIR=$shared_data

[ "$failures" -eq 0 ] || { echo "--- program output"; cat "$work/log"; }
exit "$failures"
