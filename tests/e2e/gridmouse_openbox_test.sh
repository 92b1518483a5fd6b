#!/usr/bin/env bash
# The grid's mouse in a real X window under openbox, driven by xdotool on
# lorvind_griddemo --mouse: a column edge dragged wider, a double click on a
# header edge fitting the column to its widest text (read back from the
# screen's pixels), the wheel, middle-button panning ended by a key, a hint
# after the hover delay, and Ctrl+wheel zooming. The demo writes what each
# step left; screens are saved as gridmouse_*.png in the working folder.
# Skips (77) without Xvfb, openbox or xdotool.
set -u
DEMO=$1
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb openbox xdotool xprop xwininfo python3
kill_on_exit DEMO_PID WM_PID
DEMO_PID=
WM_PID=
fail() {
  shot "$PWD/gridmouse_failed.png"
  echo "FAIL: $*"
  echo "events:"; cat "$TMP/events"
  exit 1
}
# The events so far must contain a line matching the pattern.
expect() {
  local i
  for i in $(seq 1 30); do
    grep -Eq "$1" "$TMP/events" && return 0
    sleep 0.1
  done
  fail "no line like '$1'"
}

mkdir -p "$TMP/fb"
start_xvfb 1024x768x24 -fbdir "$TMP/fb"
openbox --sm-disable >"$TMP/openbox.log" 2>&1 &
WM_PID=$!
for i in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

"$DEMO" --mouse >"$TMP/events" 2>"$TMP/demo.log" &
DEMO_PID=$!
WID=$(wait_for_window '^Lorvind grid demo$')
[ -n "$WID" ] || fail "no grid demo window ($(cat "$TMP/demo.log"))"
sleep 0.5
# The client area's place on the screen, below openbox's title bar.
WX=$(xwininfo -id "$WID" | sed -n 's/.*Absolute upper-left X: *//p')
WY=$(xwininfo -id "$WID" | sed -n 's/.*Absolute upper-left Y: *//p')

# Columns are 100 pixels wide and rows 30 high from the window's top left.
# 1. Column 1's right edge (x 200) dragged 20 pixels right.
xdotool mousemove --window "$WID" 199 15 sleep 0.2 mousedown 1 sleep 0.1 \
  mousemove --window "$WID" 210 15 sleep 0.1 mousemove --window "$WID" 219 15 sleep 0.1 mouseup 1
expect '^endsize 1 120$'
sleep 0.6

# 2. A double click on column 2's right edge (now x 320) fits it to
#    "a considerably longer text" in row 2.
xdotool mousemove --window "$WID" 319 15 sleep 0.2 click --repeat 2 --delay 60 1
expect '^endsize 2 1[0-9][0-9]$'
W2=$(grep -E '^endsize 2 ' "$TMP/events" | tail -1 | cut -d' ' -f3)
[ "$W2" -gt 110 ] || fail "column 2 is $W2 wide"
xdotool mousemove --window "$WID" 150 240
sleep 0.5
shot "$PWD/gridmouse_autosize.png"
# The darkest pixels of row 2 inside column 2 reach close to its new right
# edge and stop before it: the text fits, neither cut nor far from it.
python3 - "$TMP/fb/Xvfb_screen0" "$((WX + 220))" "$((WX + 220 + W2))" "$((WY + 62))" "$((WY + 88))" <<'PY' || fail "column 2 does not fit its text"
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header, width, bpl, ncolors = h[0], h[4], h[12], h[19]
off = header + ncolors * 12
left, right, top, bottom = map(int, sys.argv[2:6])
def dark(x, y):
    p = off + y * bpl + x * 4
    b, g, r = data[p], data[p + 1], data[p + 2]
    return r + g + b < 200
last = max((x for x in range(left + 1, right - 1) for y in range(top, bottom) if dark(x, y)), default=-1)
print("text ends at", last - left, "of", right - left)
sys.exit(0 if right - 30 < last < right - 1 else 1)
PY

# 3. One wheel notch towards the user moves three rows.
xdotool mousemove --window "$WID" 150 150 sleep 0.2 click 5
expect '^wheel row=4 top=[0-9]+ zoom=0$'

# 4. Middle-button panning: pressed, the mouse 80 pixels below, a key ends it.
xdotool mousemove --window "$WID" 150 100 sleep 0.2 click 2 sleep 0.2 mousemove --window "$WID" 150 180
sleep 0.4
shot "$PWD/gridmouse_panning.png"
xdotool key Escape
expect '^key row=[0-9]+ panning=0$'
PANROW=$(grep -E '^key row=' "$TMP/events" | tail -1 | sed 's/key row=\([0-9]*\).*/\1/')
[ "$PANROW" -gt 8 ] || fail "panning moved only to row $PANROW"

# 5. A hint after the hover delay, with the cell's text.
xdotool mousemove 900 700 sleep 0.3 mousemove --window "$WID" 150 135
sleep 1.2
shot "$PWD/gridmouse_hint.png"
expect '^hint 1,[0-9]+ c1 r[0-9]+$'

# 6. Ctrl+wheel zooms by the lines per notch and moves no row.
xdotool mousemove --window "$WID" 150 150 sleep 0.2 keydown ctrl click 5 keyup ctrl
expect '^wheel row=[0-9]+ top=[0-9]+ zoom=3$'
sleep 0.3
shot "$PWD/gridmouse_zoom.png"
echo "ok"
