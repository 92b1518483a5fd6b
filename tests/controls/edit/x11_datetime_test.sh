#!/usr/bin/env bash
# The date-time picker in a real X window under Xvfb, driven by xdotool's
# keyboard: F4 drops the month calendar, two days to the right and Enter
# choose 7 March; Tab reaches the embedded time picker, Up steps its hour.
# Skips (77) without the tools.
set -u
PEER=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
TMP=$(mktemp -d)
cleanup() {
  [ -n "${P_PID:-}" ] && kill "$P_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- value: $(cat "$TMP/v.txt")"; cat "$TMP/p.log"; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$TMP/display")"

"$PEER" LorvindDateTime "$TMP/v.txt" 2>"$TMP/p.log" &
P_PID=$!
W=$(timeout 10 xdotool search --sync --name LorvindDateTime | head -1)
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
