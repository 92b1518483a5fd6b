#!/usr/bin/env bash
# Editing cells of the grid in a real X window under openbox: xdotool opens
# the editor of each of the 43 editor types on the demo's editing page (by
# typing, by F2 or by a click), edits it (Greek text and a check mark typed
# into the Unicode editors) and commits it with Return, Tab or by leaving;
# the demo writes each finished edit, and each must be there. The typed
# filters of the default editor apply. Screens are left beside the build
# when SHOT is given (SHOT, and SHOT with -open before .png: an editor open).
# Skips (77) without Xvfb, openbox or xdotool.
set -u
DEMO=$1
SHOT=${2:-}
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb openbox xdotool xprop python3
kill_on_exit DEMO_PID WM_PID
DEMO_PID=
WM_PID=
fail() {
  [ -n "$SHOT" ] && shot "${SHOT%.png}-failed.png"
  echo "FAIL: $*"
  echo "events:"; cat "$TMP/events"
  exit 1
}

mkdir -p "$TMP/fb"
start_xvfb 1024x768x24 -fbdir "$TMP/fb"
openbox --sm-disable >"$TMP/openbox.log" 2>&1 &
WM_PID=$!
for i in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

"$DEMO" editing >"$TMP/events" 2>"$TMP/demo.log" &
DEMO_PID=$!
WID=$(wait_for_window '^Lorvind grid editing$')
[ -n "$WID" ] || fail "no grid editing window ($(cat "$TMP/demo.log"))"
xdotool windowactivate --sync "$WID" 2>/dev/null
sleep 0.4

# The cell of editor type T: column 1 + 2 (T / 11), row 1 + T % 11; name
# columns are 90 pixels wide, cell columns 100, rows 30 high.
cellx() { echo $(( 90 + ($1 / 11) * 190 + 50 )); }
celly() { echo $(( (1 + $1 % 11) * 30 + 15 )); }
cellname() { echo "$(( 1 + 2 * ($1 / 11) )),$(( 1 + $1 % 11 ))"; }
at() { xdotool mousemove --window "$WID" "$(cellx "$1")" "$(celly "$1")" click 1; sleep 0.25; }
keys() { xdotool key --delay 40 "$@"; sleep 0.12; }
text() { xdotool type --delay 30 -- "$1"; sleep 0.1; }
# Letters beyond Latin-1 go through a temporary key mapping each: slowly.
wide() { xdotool type --delay 150 -- "$1"; sleep 0.25; }

OMEGA='Ωμέγα ✓'
# One step per type: select its cell, open, edit, commit.
at 0;  text "hallo"; keys Return                      # normal, opened by typing
at 1;  keys F2 Up Return                              # spin: 5 up to 6
at 2;  keys F2 ctrl+a; text "twee"; keys Return       # combo edit
at 3;  keys F2 Down Return                            # combo list: een, then twee
at 4;  keys F2 ctrl+a; text "knop"; keys Return       # edit with button
at 5;  keys F2 space Return                           # check box: never changes the cell
at 6;  keys F2 Return                                 # date
at 7;  keys F2 Return                                 # date up-down
at 8;  keys F2 Return                                 # time
at 9;  keys F2 space Escape                           # button
at 10                                                 # data check box: a click toggles it
at 11; text "a-1-2b"; keys Return                     # numeric
at 12; text "-5"; keys Return                         # positive numeric
at 13; text "1.5"; keys Return                        # float
at 14; text "abc"; keys Return                        # capital
at 15; text "Abc"; keys Return                        # mixed case
at 16; text "geheim"; keys Return                     # password
at 17; keys F2 Return                                 # unit: 12kg
at 18; text "ABC"; keys Return                        # lower case
at 19; text "abc"; keys Return                        # upper case
at 20; keys F2 Up Return                              # float spin
at 21; keys F2 Up Return                              # time spin
at 22; keys F2 Up Return                              # date spin
at 23; keys F2 ctrl+a; text "42"; keys Return         # numeric edit with button
at 24; keys F2 ctrl+a; text "2.5"; keys Return        # float edit with button
at 25; keys F2; text "eigen"; keys Return             # custom: the demo's edit link
at 26; keys F2 ctrl+End; text " meer"; at 27          # rich text, left by a click
at 27; keys F2; text "x"; keys Escape                 # none: nothing opens
at 28; keys F2 ctrl+a; wide "$OMEGA"; keys Return     # Unicode edit
at 29; keys F2; wide "$OMEGA"; keys Return            # Unicode combo
at 30; keys F2 Down Return                            # Unicode drop list: alfa, then beta
at 31; keys F2 ctrl+a; wide "$OMEGA"; keys Return     # Unicode edit with button
at 32; keys F2; wide "Ωμέγα"; keys Return; wide "✓"   # Unicode memo: Return is a new line
[ -n "$SHOT" ] && shot "${SHOT%.png}-open.png"
keys Tab
at 33; keys F2 Return                                 # date and time
at 34; text "abc"; keys Return                        # valid characters
at 35; keys F2 Return                                 # track bar: 3
at 36; keys F2; text "notitie"; keys Return           # memo drop-down
at 37; keys F2; text "6*7"; keys Return               # calculator
at 38; keys F2 Return                                 # time picker
at 39; keys F2 Return                                 # detail picker
at 40; keys F2 Return                                 # grid drop-down
at 41; keys F2 Right Return                           # colour picker: the next colour
at 42; keys F2 Return                                 # image picker
at 0
sleep 0.5
[ -n "$SHOT" ] && shot "$SHOT"

# Each line must be there, once: the character Return types belongs to the
# editor it ends, so the grid never opens that editor again.
expect() { grep -Eq "^$1\$" "$TMP/events" || fail "no line like '$1'"; }
d() { echo "done $(cellname "$1")"; }
expect "$(d 0) hallo"
expect "$(d 1) 6"
expect "$(d 2) twee"
expect "$(d 3) twee"
expect "$(d 4) knop"
expect "$(d 5) "
expect "$(d 6) [0-9].*"
expect "$(d 7) [0-9].*"
expect "$(d 8) [0-9].*"
expect "$(d 9) Druk"
expect "checkbox $(cellname 10) 1"
expect "$(d 11) -12"
expect "$(d 12) 5"
expect "$(d 13) 1[.,]5"
expect "$(d 14) ABC"
expect "$(d 15) Abc"
expect "$(d 16) geheim"
expect "$(d 17) 12kg"
expect "$(d 18) abc"
expect "$(d 19) ABC"
expect "$(d 20) [0-9].*"
expect "$(d 21) [0-9].*"
expect "$(d 22) [0-9].*"
expect "$(d 23) 42"
expect "$(d 24) 2[.,]5"
expect "$(d 25) eigen"
expect "$(d 26) Vet gewoon meer"
grep -q "^$(d 27)" "$TMP/events" && fail "the edNone cell opened an editor"
expect "$(d 28) $OMEGA"
expect "$(d 29) $OMEGA"
expect "$(d 30) βήτα"
expect "$(d 31) $OMEGA"
expect "$(d 32) Ωμέγα.?"
grep -q "^✓" "$TMP/events" || fail "the memo's second line is missing"
expect "$(d 33) [0-9].*"
expect "$(d 34) abc"
expect "$(d 35) 3"
expect "$(d 36) notitie"
expect "$(d 37) 42.*"
for t in 38 39 40 41 42; do expect "$(d $t).*"; done
twice=$(grep -o '^done [^ ]*' "$TMP/events" | sort | uniq -d)
[ -z "$twice" ] || fail "edits ended more than once: $twice"
echo "ok"
