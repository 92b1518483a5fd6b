#!/usr/bin/env bash
# The typed edit dragged between two programs on one Xvfb through XDND with
# xdotool's pointer: all of A's text moved into B, then part of B's text
# copied back with Ctrl. Skips (77) without the tools.
set -u
PEER=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool
kill_on_exit A_PID B_PID
fail() { echo "FAIL: $*"; echo "--- A"; cat "$TMP/a.log"; echo "--- B"; cat "$TMP/b.log"; exit 1; }

start_xvfb 1024x768x24

"$PEER" LorvindEditA 0 0 "één twee" "$TMP/a.txt" 2>"$TMP/a.log" &
A_PID=$!
"$PEER" LorvindEditB 500 300 "drie" "$TMP/b.txt" 2>"$TMP/b.log" &
B_PID=$!
WA=$(wait_for_window LorvindEditA)
WB=$(wait_for_window LorvindEditB)
[ -n "$WA" ] && [ -n "$WB" ] || fail "no peer windows"
sleep 0.5

# Selects a window's whole text (click, then Ctrl+A), presses in it, moves
# across in steps and lets go at the far right of the other's edit.
drag() {
  local from=$1 to=$2 ctrl=${3:-}
  xdotool mousemove --window "$from" 30 22 click 1
  sleep 0.4
  # The keyboard must be with the window clicked: the program that ran the
  # last drag may still hold the X focus for a moment.
  xdotool windowfocus --sync "$from"
  sleep 0.2
  xdotool key ctrl+a
  sleep 0.4
  [ -n "$ctrl" ] && xdotool keydown ctrl
  sleep 0.2
  xdotool mousemove --window "$from" 30 22
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  xdotool mousemove --window "$from" 34 22
  sleep 0.1
  for step in 1 2 3; do
    xdotool mousemove --window "$to" $((60 * step)) 22
    sleep 0.15
  done
  xdotool mousemove --window "$to" 290 22
  sleep 0.3
  xdotool mouseup 1
  [ -n "$ctrl" ] && xdotool keyup ctrl
  sleep 0.8
}

drag "$WA" "$WB"
A=$(cat "$TMP/a.txt"); B=$(cat "$TMP/b.txt")
[ "$A" = "" ] || fail "after the move A holds '$A'"
[ "$B" = "drieéén twee" ] || fail "after the move B holds '$B'"

drag "$WB" "$WA" ctrl
A=$(cat "$TMP/a.txt"); B=$(cat "$TMP/b.txt")
[ "$A" = "drieéén twee" ] || fail "after the copy A holds '$A'"
[ "$B" = "drieéén twee" ] || fail "after the copy B holds '$B'"
echo "ok"
