#!/usr/bin/env bash
# Starts the clock probe under its own Xvfb: checks the clock face's pixels
# on the screen, types 1 2 + 7 = on the keypad with the mouse and sets the
# minute by clicking the clock's margin at three o'clock. Skips (77) without
# the tools. With SHOT set, the screen is also saved there as a PNG.
set -u
PROBE=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool xwd python3
kill_on_exit PROBE_PID
fail() { echo "FAIL: $*"; cat "$TMP/out" 2>/dev/null; exit 1; }

start_xvfb 800x600x24

"$PROBE" >"$TMP/out" 2>"$TMP/probe.log" &
PROBE_PID=$!
WID=$(wait_for_window LorvindClockProbe)
[ -n "$WID" ] || fail "no probe window"
for _ in $(seq 50); do [ "$(grep -c '^key ' "$TMP/out")" = 5 ] && break; sleep 0.1; done
read -r _ WX WY < <(grep '^watch ' "$TMP/out")
[ -n "${WX:-}" ] || fail "the probe did not say where the clock is"

cat >"$TMP/check.py" <<'PY'
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
hdr = struct.unpack('>25I', d[:100])
size, w, h = hdr[0], hdr[4], hdr[5]
order, bpp, bpl, ncolors = hdr[7], hdr[11], hdr[12], hdr[19]
px = d[size + ncolors * 12:]
def at(x, y):
    o = y * bpl + x * (bpp // 8)
    v = int.from_bytes(px[o:o + 4], 'little' if order == 0 else 'big')
    return (v >> 16) & 255, (v >> 8) & 255, v & 255
if len(sys.argv) > 4:
    rows = b''.join(b'\0' + bytes(c for x in range(w) for c in at(x, y)) for y in range(h))
    chunk = lambda t, b: struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b))
    open(sys.argv[4], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                                  + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
face, border = (0xAF, 0xD2, 0xFF), (0x59, 0x87, 0xD6)
checks = [
    (at(x0 + 60, y0 + 90) == face, "the face colour left of the centre: %s" % (at(x0 + 60, y0 + 90),)),
    (at(x0 + 90, y0 + 10) == border, "the border at the top of the circle: %s" % (at(x0 + 90, y0 + 10),)),
    (at(x0 + 3, y0 + 3) != face, "no face outside the circle"),
]
bad = [m for ok, m in checks if not ok]
if bad:
    sys.exit("FAIL: " + "; ".join(bad))
PY
ok=
for _ in $(seq 20); do
  sleep 0.3
  xwd -silent -root >"$TMP/shot.xwd" || continue
  if python3 "$TMP/check.py" "$TMP/shot.xwd" "$WX" "$WY" >"$TMP/check.log" 2>&1; then ok=1; break; fi
done
[ -n "$ok" ] || fail "$(cat "$TMP/check.log")"

grep '^key ' "$TMP/out" | while read -r _ KX KY; do
  xdotool mousemove "$KX" "$KY" click 1
  sleep 0.2
done
for _ in $(seq 30); do grep -q '^display 19.00$' "$TMP/out" && break; sleep 0.1; done
grep -q '^display 19.00$' "$TMP/out" || fail "1 2 + 7 = did not show 19.00"

xdotool mousemove $((WX + 175)) $((WY + 90)) click 1
for _ in $(seq 50); do grep -q '^time 09:15$' "$TMP/out" && break; sleep 0.1; done
grep -q '^time 09:15$' "$TMP/out" || fail "the click at three o'clock did not set minute 15"
[ "$(grep -c '^time ' "$TMP/out")" = 1 ] || fail "one change expected"
if [ -n "${SHOT:-}" ]; then
  # the hands have moved over the probed pixels by now: keep the picture only
  xwd -silent -root >"$TMP/shot.xwd" && python3 "$TMP/check.py" "$TMP/shot.xwd" "$WX" "$WY" "$SHOT" >/dev/null || true
fi

xdotool key --window "$WID" Escape
for _ in $(seq 50); do kill -0 "$PROBE_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROBE_PID" 2>/dev/null && fail "the probe did not end on Escape"
PROBE_PID=
echo "clock probe: ok"
