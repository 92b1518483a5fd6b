#!/usr/bin/env bash
# Starts the drawing probe under its own Xvfb, reads its window back with
# xwd and checks the pixels: the tiled picture with its red corners, and the
# GDI+ gradient from green to yellow beside it. Skips (77) without the tools.
set -u
PROBE=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool xwd python3
kill_on_exit PROBE_PID
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb 800x600x24

"$PROBE" 2>"$TMP/probe.log" &
PROBE_PID=$!
WID=$(wait_for_window LorvindDrawProbe)
[ -n "$WID" ] || fail "no probe window"
# The window may still be painting on a busy machine: read it back until
# the checks hold, for a few seconds at most.
cat >"$TMP/check.py" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
hdr = struct.unpack('>25I', d[:100])
size, fmt, depth, w, h = hdr[0], hdr[2], hdr[3], hdr[4], hdr[5]
order, bpp, bpl, ncolors = hdr[7], hdr[11], hdr[12], hdr[19]
px = d[size + ncolors * 12:]
def at(x, y):
    o = y * bpl + x * (bpp // 8)
    v = int.from_bytes(px[o:o + 4], 'little' if order == 0 else 'big')
    return (v >> 16) & 255, (v >> 8) & 255, v & 255
# The picture's top-left pixel is the first pure red one, row by row.
corner = next(((x, y) for y in range(h) for x in range(w) if at(x, y) == (255, 0, 0)), None)
if not corner:
    sys.exit("FAIL: no picture on the window")
x, y = corner
checks = [
    (at(x + 3, y + 3) == (0, 0, 255), "the picture's blue inside"),
    (at(x + 8, y) == (255, 0, 0), "the next tile's red corner"),
    (at(x + 8 * 7, y + 6 * 6) == (255, 0, 0), "tiles to the control's far corner"),
]
left, right = at(x + 90 + 1, y + 20), at(x + 90 + 98, y + 20)
checks += [
    (left[0] < 20 and left[1] > 240 and left[2] < 10, "the gradient starts green: %s" % (left,)),
    (right[0] > 235 and right[1] > 240 and right[2] < 10, "the gradient ends yellow: %s" % (right,)),
]
bad = [m for ok, m in checks if not ok]
if bad:
    sys.exit("FAIL: " + "; ".join(bad))
PY
ok=
for _ in $(seq 20); do
  sleep 0.3
  xwd -silent -id "$WID" >"$TMP/shot.xwd" || continue
  if python3 "$TMP/check.py" "$TMP/shot.xwd" >"$TMP/check.log" 2>&1; then ok=1; break; fi
done
[ -n "$ok" ] || fail "$(cat "$TMP/check.log")"

xdotool key --window "$WID" Escape
for _ in $(seq 50); do kill -0 "$PROBE_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROBE_PID" 2>/dev/null && fail "the probe did not end on Escape"
PROBE_PID=
echo "drawing probe: ok"
