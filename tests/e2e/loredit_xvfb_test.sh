#!/usr/bin/env bash
# The typed edit on the demonstration form under its own Xvfb: letters typed
# with xdotool come out upper-cased, a mouse drag and a double-click select,
# Ctrl+C reaches other programs' clipboard (xclip), and two lines another
# program copied paste as their first line only, upper-cased.
# Skips (77) without Xvfb, xdotool or xclip.
set -u
DEMO=$1
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool xclip
kill_on_exit DEMO_PID
fail() { echo "FAIL: $*"; exit 1; }
clip() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }

start_xvfb 1280x1024x24

"$DEMO" 2>"$TMP/demo.log" &
DEMO_PID=$!
WID=$(wait_for_window '^Lorvind demo$')
[ -n "$WID" ] || fail "no demo window ($(cat "$TMP/demo.log"))"
sleep 0.3

# The typed edit "eCode" at (80, 150) 250 x 28; its text starts near x 84.
Y=164
xdotool mousemove --window "$WID" 200 $Y click 1
LC_ALL=C xdotool type --delay 20 "abc def"
sleep 0.2
# A drag from past the end to before the start selects it all.
xdotool mousemove --window "$WID" 320 $Y mousedown 1 mousemove --window "$WID" 250 $Y \
  mousemove --window "$WID" 81 $Y mouseup 1
xdotool key ctrl+c
sleep 0.3
GOT=$(clip)
[ "$GOT" = "ABC DEF" ] || fail "typed and mouse-selected text read back '$GOT'"

# A double-click on the second word takes that word.
xdotool mousemove --window "$WID" 300 $Y click 1
sleep 0.8
xdotool mousemove --window "$WID" 140 $Y click --repeat 2 --delay 80 1
xdotool key ctrl+c
sleep 0.3
GOT=$(clip)
[ "$GOT" = "DEF" ] || fail "double-clicked word read back '$GOT'"

printf 'xyz\nnog een regel' | xclip -i -selection clipboard 2>/dev/null
sleep 0.8
xdotool mousemove --window "$WID" 320 $Y click 1
xdotool key ctrl+v
# Longer than the double-click time: the next press is a new click.
sleep 0.8
xdotool mousemove --window "$WID" 295 $Y mousedown 1 mousemove --window "$WID" 250 $Y \
  mousemove --window "$WID" 81 $Y mouseup 1
sleep 0.2
xdotool key ctrl+c
sleep 0.3
GOT=$(clip)
[ "$GOT" = "ABC DEFXYZ" ] || fail "pasted text read back '$GOT'"
echo "ok"
