#!/usr/bin/env bash
# Two programs on one Xvfb drag text to each other through XDND, driven by
# xdotool's real pointer: a move from A to B (A's text goes, B gains it),
# then a copy with Ctrl from B back to A (both keep it); a third offers a
# file list (as text/uri-list), which B takes as names. Then B takes drops
# only through an XdndProxy that stands in front of it, and a fourth peer
# drags 20 MB of text there: larger than one X request and than 16 MB, it
# goes in pieces (INCR) and arrives whole. Before that, a fifth moves 20 MB
# to a target that reads them slowly. Skips (77) without the tools.
set -u
PEER=$1
PROXY=$2
SLOW=$3
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool
kill_on_exit A_PID B_PID C_PID D_PID E_PID P_PID S_PID
fail() { echo "FAIL: $*"; echo "--- A"; cat "$TMP/a.log"; echo "--- B"; cat "$TMP/b.log"; exit 1; }

start_xvfb 1024x768x24

"$PEER" LorvindDndA 0 0 "alpha één" "$TMP/a.txt" 2>"$TMP/a.log" &
A_PID=$!
"$PEER" LorvindDndB 500 300 "beta" "$TMP/b.txt" 2>"$TMP/b.log" &
B_PID=$!
WA=$(wait_for_window LorvindDndA)
WB=$(wait_for_window LorvindDndB)
[ -n "$WA" ] && [ -n "$WB" ] || fail "no peer windows"
sleep 0.5

# Press in a window's field, move across in steps, let go in the other's.
drag() {
  local from=$1 to=$2
  xdotool mousemove --window "$from" 40 25
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mousemove --window "$from" 60 25
  sleep 0.1
  for step in 1 2 3; do
    xdotool mousemove --window "$to" $((10 * step)) 25
    sleep 0.15
  done
  xdotool mousemove --window "$to" 100 25
  sleep 0.3
  xdotool mouseup 1
  sleep 0.8
}

drag "$WA" "$WB"
A=$(cat "$TMP/a.txt"); B=$(cat "$TMP/b.txt")
[ "$A" = "" ] || fail "after the move A holds '$A'"
[ "$B" = "betaalpha één" ] || fail "after the move B holds '$B'"

xdotool keydown ctrl
drag "$WB" "$WA"
xdotool keyup ctrl
A=$(cat "$TMP/a.txt"); B=$(cat "$TMP/b.txt")
[ "$A" = "betaalpha één" ] || fail "after the copy A holds '$A'"
[ "$B" = "betaalpha één" ] || fail "after the copy B holds '$B'"

"$PEER" LorvindDndC 0 400 "files:/tmp/één boek.epub|/tmp/b%c.txt" "$TMP/c.txt" 2>"$TMP/c.log" &
C_PID=$!
WC=$(wait_for_window LorvindDndC)
[ -n "$WC" ] || fail "no third peer window"
sleep 0.5
drag "$WC" "$WB"
kill "$C_PID" 2>/dev/null
B=$(cat "$TMP/b.txt")
[ "$B" = "$(printf '/tmp/één boek.epub\n/tmp/b%%c.txt')" ] || fail "after the file drop B holds '$B'"

# A move of 20 MB to a target that reads them slowly, pausing before each
# piece: the whole takes longer than the source waits for any one answer.
# As long as the pieces keep coming the source waits, so the move completes:
# the target has all of it and the source lets go of its text.
SIZE=20000000
"$PEER" LorvindDndE 0 550 "big:$SIZE" "$TMP/e.txt" 2>"$TMP/e.log" &
E_PID=$!
"$SLOW" LorvindDndSlow 80 "$TMP/slow.txt" >"$TMP/slow.log" 2>&1 &
S_PID=$!
WE=$(wait_for_window LorvindDndE)
WS=$(wait_for_window LorvindDndSlow)
[ -n "$WE" ] && [ -n "$WS" ] || fail "no slow target or fifth peer window"
sleep 0.5
drag "$WE" "$WS"
for _ in $(seq 300); do [ -s "$TMP/slow.txt" ] && break; sleep 0.2; done
[ "$(cat "$TMP/slow.txt" 2>/dev/null)" = "$SIZE" ] || fail "the slow target got $(cat "$TMP/slow.txt" 2>/dev/null) bytes"
for _ in $(seq 50); do [ "$(stat -c %s "$TMP/e.txt" 2>/dev/null)" = 0 ] && break; sleep 0.2; done
[ "$(stat -c %s "$TMP/e.txt" 2>/dev/null)" = 0 ] || fail "the source kept its text after moving it to the slow target"
kill "$E_PID" "$S_PID" 2>/dev/null

# B's own XdndAware goes; the proxy takes it over.
"$PROXY" "$WB" >"$TMP/proxy.log" 2>&1 &
P_PID=$!
for _ in $(seq 50); do grep -q ready "$TMP/proxy.log" && break; sleep 0.1; done
grep -q ready "$TMP/proxy.log" || fail "the proxy did not start"
"$PEER" LorvindDndD 0 550 "big:$SIZE" "$TMP/d.txt" 2>"$TMP/d.log" &
D_PID=$!
WD=$(wait_for_window LorvindDndD)
[ -n "$WD" ] || fail "no fourth peer window"
sleep 0.5
drag "$WD" "$WB"
# Under load the pieces take their time: waited for, not timed.
for _ in $(seq 200); do [ "$(stat -c %s "$TMP/b.txt")" -ge "$SIZE" ] && break; sleep 0.2; done
python3 - "$TMP/b.txt" "$SIZE" <<'EOF2' || fail "the large drop through the proxy did not arrive whole ($(stat -c %s "$TMP/b.txt") bytes)"
import sys
got = open(sys.argv[1], 'rb').read()
n = int(sys.argv[2])
pattern = b"0123456789abcdefghijklmnopqrstuvwxyz\n"
want = (pattern * (n // len(pattern) + 1))[:n]
# B keeps the names it held and gains the text after them.
sys.exit(0 if got.endswith(want) and len(got) < n + 100 else 1)
EOF2
echo "ok"
