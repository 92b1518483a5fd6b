#!/usr/bin/env bash
# Starts the bands probe under its own Xvfb: checks the header's colours on
# the screen, hovers and clicks the header's button with the mouse, drags
# the footer's grip to make the window larger, and checks what the screen
# and the probe say. Skips (77) without the tools. With SHOT set, the
# screen after the drag is also saved there as a PNG.
set -u
PROBE=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool python3
kill_on_exit PROBE_PID
fail() { echo "FAIL: $*"; cat "$TMP/out" "$TMP/probe.log" 2>/dev/null; exit 1; }

mkdir -p "$TMP/fb"
start_xvfb 800x600x24 -fbdir "$TMP/fb"

"$PROBE" >"$TMP/out" 2>"$TMP/probe.log" &
PROBE_PID=$!
WID=$(wait_for_window LorvindBandsProbe)
[ -n "$WID" ] || fail "no probe window"
for _ in $(seq 50); do grep -q '^header ' "$TMP/out" && break; sleep 0.1; done
read -r _ BX BY FX FY < <(grep '^button ' "$TMP/out")
read -r _ GX GY < <(grep '^grip ' "$TMP/out")
read -r _ HX HY < <(grep '^header [0-9]* [0-9]*$' "$TMP/out")
[ -n "${GX:-}" ] || fail "the probe did not say where its parts are"

cat >"$TMP/pixel.py" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', d[:100])
size, bpl, ncolors = h[0], h[12], h[19]
x, y = int(sys.argv[2]), int(sys.argv[3])
o = size + ncolors * 12 + y * bpl + x * 4
b, g, r = d[o], d[o + 1], d[o + 2]
print("%02x%02x%02x" % (r, g, b))
PY
pixel() { python3 "$TMP/pixel.py" "$TMP/fb/Xvfb_screen0" "$1" "$2"; }
wait_pixel() {  # x y rrggbb what
  local got=
  for _ in $(seq 30); do got=$(pixel "$1" "$2"); [ "$got" = "$3" ] && return 0; sleep 0.1; done
  fail "$4: $got at $1,$2, expected $3"
}

wait_pixel $((HX + 60)) $((HY + 3)) ffc000 "the header's background"
wait_pixel $((HX + 60)) $((HY + 21)) 000080 "the header's border line"
wait_pixel "$FX" "$FY" ffffff "the button before the mouse comes"

xdotool mousemove "$BX" "$BY"
wait_pixel "$FX" "$FY" 80c0ff "the button's hot look"
xdotool click 1
for _ in $(seq 30); do grep -q '^header 0$' "$TMP/out" && break; sleep 0.1; done
grep -q '^header 0$' "$TMP/out" || fail "the click on the header's button was not reported"
xdotool mousemove 300 300
wait_pixel "$FX" "$FY" ffffff "the button after the mouse left"

xdotool mousemove "$GX" "$GY" sleep 0.2 mousedown 1 sleep 0.2 mousemove $((GX + 20)) $((GY + 10)) \
  sleep 0.2 mousemove $((GX + 60)) $((GY + 40)) sleep 0.2 mouseup 1
for _ in $(seq 30); do grep -q '^size 300 200$' "$TMP/out" && break; sleep 0.1; done
grep -q '^size 300 200$' "$TMP/out" || fail "the grip drag did not make the window 300 x 200"
# The footer followed the bottom edge: its light-green background near the
# new bottom, white (the form) where the old footer was.
wait_pixel $((HX + 60)) $((HY + 190)) c0ffc0 "the footer at the new bottom"
wait_pixel $((HX + 60)) $((HY + 150)) ffffff "the form where the footer was"
[ -n "${SHOT:-}" ] && shot "$SHOT"

xdotool key --window "$WID" Escape
for _ in $(seq 50); do kill -0 "$PROBE_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROBE_PID" 2>/dev/null && fail "the probe did not end on Escape"
PROBE_PID=
echo "bands probe: ok"
