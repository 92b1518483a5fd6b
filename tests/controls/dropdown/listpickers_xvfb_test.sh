#!/usr/bin/env bash
# Starts the picker probe under its own Xvfb: opens the colour picker by a
# click on its button, checks the list's colour boxes on the screen, steps
# two entries down and takes the third with Enter; opens the multi-column
# drop-down, checks its header and rows, and clicks the third row. Skips
# (77) without the tools. With SHOT_DIR set, both open popups are saved
# there as colour.png and multi.png.
set -u
PROBE=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool python3
kill_on_exit PROBE_PID
fail() { [ -n "${SHOT_DIR:-}" ] && shot "$SHOT_DIR/failed.png"; echo "FAIL: $*"; cat "$TMP/out" 2>/dev/null; cat "$TMP/probe.log" 2>/dev/null; exit 1; }

mkdir -p "$TMP/fb"
start_xvfb 800x600x24 -fbdir "$TMP/fb"

"$PROBE" >"$TMP/out" 2>"$TMP/probe.log" &
PROBE_PID=$!
WID=$(wait_for_window LorvindPickerProbe)
[ -n "$WID" ] || fail "no probe window"
for _ in $(seq 50); do grep -q '^multi ' "$TMP/out" && break; sleep 0.1; done
read -r _ CX CY < <(grep '^colour ' "$TMP/out")
read -r _ MX MY < <(grep '^multi ' "$TMP/out")
[ -n "${MX:-}" ] || fail "the probe did not say where its buttons are"

# Pixels of the screen: count of a colour inside a rectangle, or (with
# "dark") the pixels darker than 0x60 in every channel.
cat >"$TMP/count.py" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
size, width, bpl, ncolors = h[0], h[4], h[12], h[19]
off = size + ncolors * 12
x0, y0, w, hh = map(int, sys.argv[2:6])
n = 0
for y in range(y0, y0 + hh):
    for x in range(x0, x0 + w):
        o = off + y * bpl + x * 4
        b, g, r = data[o], data[o + 1], data[o + 2]
        if sys.argv[6] == 'dark':
            n += r < 0x60 and g < 0x60 and b < 0x60
        else:
            n += (r, g, b) == tuple(int(sys.argv[6][i:i + 2], 16) for i in (0, 2, 4))
print(n)
PY
count() { python3 "$TMP/count.py" "$TMP/fb/Xvfb_screen0" "$@"; }
wait_line() { for _ in $(seq 50); do grep -q "$1" "$TMP/out" && return 0; sleep 0.1; done; return 1; }

# The colour picker: the popup below the edit, its list showing the
# standard colours' boxes (maroon and green among them).
xdotool mousemove "$CX" "$CY" click 1
wait_line '^open colour' || fail "the colour picker did not open"
read -r _ _ PX PY PW PH _ _ < <(grep '^open colour' "$TMP/out")
ok=
for _ in $(seq 20); do
  sleep 0.2
  [ "$(count "$PX" "$PY" "$PW" "$PH" 800000)" -gt 20 ] && [ "$(count "$PX" "$PY" "$PW" "$PH" 008000)" -gt 20 ] && ok=1 && break
done
[ -n "$ok" ] || fail "no maroon and green boxes in the colour popup at $PX,$PY ${PW}x$PH"
[ -n "${SHOT_DIR:-}" ] && shot "$SHOT_DIR/colour.png"
xdotool key Down Down Return
wait_line '^colour-value Green' || fail "Down Down Enter did not choose Green"

# The multi-column drop-down: header and rows, then a click on row 3.
sleep 0.4
xdotool mousemove "$MX" "$MY" click 1
wait_line '^open multi' || fail "the multi-column drop-down did not open"
read -r _ _ PX PY PW PH GX GY < <(grep '^open multi' "$TMP/out")
ok=
for _ in $(seq 20); do
  sleep 0.2
  [ "$(count "$GX" $((GY + 28)) "$PW" 60 dark)" -gt 30 ] && ok=1 && break
done
[ -n "$ok" ] || fail "no row text in the multi-column popup at $PX,$PY ${PW}x$PH"
[ "$(count "$GX" "$GY" "$PW" 4 ffffff)" -lt "$PW" ] || fail "no header gradient at the table's top"
[ -n "${SHOT_DIR:-}" ] && shot "$SHOT_DIR/multi.png"
xdotool mousemove $((GX + 30)) $((GY + 25 + 2 * 22 + 10)) click 1
wait_line '^multi-value Banaan' || fail "a click on the third row did not choose Banaan"

xdotool key --window "$WID" Escape
for _ in $(seq 50); do kill -0 "$PROBE_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROBE_PID" 2>/dev/null && fail "the probe did not end on Escape"
PROBE_PID=
echo "picker probe: ok"
