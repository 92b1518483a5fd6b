#!/usr/bin/env bash
# Editing cells of the grid in a real X window: xdotool clicks a cell of the
# demo's editing page and types into it; the typed filters of the default
# editor apply, Return and Tab end the edit, and the demo writes each
# finished edit. A screenshot is left beside the build when SHOT is given.
# Skips (77) without Xvfb or xdotool.
set -u
DEMO=$1
SHOT=${2:-}
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool
kill_on_exit DEMO_PID
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$TMP/fb"
start_xvfb 1024x768x24 -fbdir "$TMP/fb"

"$DEMO" editing >"$TMP/events" 2>"$TMP/demo.log" &
DEMO_PID=$!
WID=$(wait_for_window '^Lorvind grid editing$')
[ -n "$WID" ] || fail "no grid editing window ($(cat "$TMP/demo.log"))"
sleep 0.3

# Columns are 100 pixels wide and rows 30 high from the window's top left;
# row 1 edits as plain text, row 2 as a whole number, row 3 in capitals,
# row 4 as a decimal number.
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 0.6; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }
key() { xdotool key "$1"; sleep 0.3; }
click 150 45
type_text "hallo"
key Return
click 150 75
type_text "a-1-2b"
key Return
click 150 105
type_text "abc"
[ -n "$SHOT" ] && shot "$SHOT"
key Tab
type_text "xy"
key Escape
sleep 0.3

EXPECTED="done 1,1 hallo
done 1,2 -12
done 1,3 ABC
done 2,3 "
GOT=$(cat "$TMP/events")
[ "$GOT" = "$EXPECTED" ] || fail "events were:
$GOT"
echo "ok"
