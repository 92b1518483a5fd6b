#!/usr/bin/env bash
# The grid's cell controls in a real X window: xdotool clicks a check box, a
# radio button, a push button, a radio group item and a node's button and
# presses Space on a check box; the demo writes each event the grid raised,
# and the list must be exactly the expected one. A screenshot is left beside
# the build when SHOT is given. Skips (77) without Xvfb or xdotool.
set -u
DEMO=$1
SHOT=${2:-}
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool
kill_on_exit DEMO_PID
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$TMP/fb"
start_xvfb 1024x768x24 -fbdir "$TMP/fb"

"$DEMO" >"$TMP/events" 2>"$TMP/demo.log" &
DEMO_PID=$!
WID=$(wait_for_window '^Lorvind grid demo$')
[ -n "$WID" ] || fail "no grid demo window ($(cat "$TMP/demo.log"))"
sleep 0.3

# Columns are 100 pixels wide and rows 30 high from the window's top left.
# Each click waits out the double-click time, so two stay two.
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 0.6; }
click 150 45     # check box (1, 1): on
click 150 75     # data check box (1, 2)
click 250 105    # radio button (2, 3)
click 250 135    # radio button (2, 4)
click 320 40     # push button (3, 1)
click 8 105      # node button of row 3: contract
click 8 105      # and expand
click 155 195    # radio group (1, 6), side by side: its second item
click 150 45     # the check box again: current, and off
xdotool key space
sleep 0.3
[ -n "$SHOT" ] && shot "$SHOT"

EXPECTED="checkbox 1,1 1
checkbox 1,2 1
radiobutton 2,3
checkbox 2,3 0
radiobutton 2,4
checkbox 2,4 0
button 3,1
contract 3,3
expand 3,3
radio 1,6 1
checkbox 1,1 0
checkbox 1,1 1"
GOT=$(cat "$TMP/events")
[ "$GOT" = "$EXPECTED" ] || fail "events were:
$GOT"
echo "ok"
