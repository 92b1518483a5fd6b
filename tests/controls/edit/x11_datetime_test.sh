#!/usr/bin/env bash
# The date-time picker in a real X window under Xvfb, driven by xdotool's
# keyboard: F4 drops the month calendar, two days to the right and Enter
# choose 7 March; Tab reaches the embedded time picker, Up steps its hour.
# Skips (77) without the tools.
set -u
PEER=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool
kill_on_exit P_PID
fail() { echo "FAIL: $*"; echo "--- value: $(cat "$TMP/v.txt")"; cat "$TMP/p.log"; exit 1; }

start_xvfb 1024x768x24

"$PEER" LorvindDateTime "$TMP/v.txt" 2>"$TMP/p.log" &
P_PID=$!
W=$(wait_for_window LorvindDateTime)
[ -n "$W" ] || fail "no window"
sleep 0.5
xdotool windowfocus --sync "$W"
sleep 0.3
[ "$(cat "$TMP/v.txt")" = "2024-03-05 10:00:00" ] || fail "start value"
xdotool key F4
sleep 0.4
xdotool key Right
sleep 0.1
xdotool key Right
sleep 0.1
xdotool key Return
sleep 0.4
[ "$(cat "$TMP/v.txt")" = "2024-03-07 10:00:00" ] || fail "calendar choice"
xdotool key Tab
sleep 0.3
xdotool key Up
sleep 0.4
[ "$(cat "$TMP/v.txt")" = "2024-03-07 11:00:00" ] || fail "embedded hour"
echo "ok"
