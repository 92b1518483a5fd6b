#!/usr/bin/env bash
# Starts the pickers probe under its own Xvfb: opens the time picker with a
# click on its button and checks the clock in the popup on the screen's
# pixels; moves the hour with Page Up and takes it back with Escape; opens the calculator drop-down, types
# 1 2 + 7 = on its keypad with the mouse, types * 2 on the keyboard and
# keeps the result with Enter.
# Screenshots of both popups open go to $SHOTS (default: the scratch
# folder, removed at the end). Skips (77) without the tools.
set -u
PROBE=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool python3
kill_on_exit PROBE_PID
fail() { echo "FAIL: $*"; cat "$TMP/out" "$TMP/probe.log" 2>/dev/null; exit 1; }
SHOTS=${SHOTS:-$TMP}
mkdir -p "$SHOTS"

mkdir -p "$TMP/fb"
start_xvfb 800x600x24 -fbdir "$TMP/fb"

"$PROBE" >"$TMP/out" 2>"$TMP/probe.log" &
PROBE_PID=$!
WID=$(wait_for_window LorvindPickersProbe)
[ -n "$WID" ] || fail "no probe window"
for _ in $(seq 50); do grep -q '^calcbutton ' "$TMP/out" && break; sleep 0.1; done
read -r _ TX TY < <(grep '^timebutton ' "$TMP/out")
read -r _ CX CY < <(grep '^calcbutton ' "$TMP/out")
[ -n "${CX:-}" ] || fail "the probe did not say where its buttons are"

# The pixel at a screen point, from the frame buffer.
cat >"$TMP/pixel.py" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', d[:100])
off = h[0] + h[19] * 12
x, y = int(sys.argv[2]), int(sys.argv[3])
o = off + y * h[12] + x * 4
print('%02x%02x%02x' % (d[o + 2], d[o + 1], d[o]))
PY
pixel() { python3 "$TMP/pixel.py" "$TMP/fb/Xvfb_screen0" "$1" "$2"; }

# The time picker: its popup opens under the edit (which ends 1 pixel above
# the popup's top) with the clock's centre point, black, at the middle of
# the 170 pixel clock.
xdotool mousemove "$TX" "$TY" click 1
EDIT_LEFT=$((TX - 180 + 9))
ok=
for _ in $(seq 30); do
  sleep 0.2
  c=$(pixel $((EDIT_LEFT + 1 + 85)) $((TY + 10 + 85)))
  [ "$c" = 000000 ] && { ok=1; break; }
done
shot "$SHOTS/timepicker_open.png"
[ -n "$ok" ] || fail "no clock centre under the time picker (pixel $c)"
# Page Up on the clock moves the hour, and the edit follows at once;
# Escape gives back the time of the opening.
xdotool key Prior
for _ in $(seq 30); do grep -q '^time 10:30:00$' "$TMP/out" && break; sleep 0.1; done
grep -q '^time 10:30:00$' "$TMP/out" || fail "Page Up on the clock did not reach the edit"
xdotool key Escape
for _ in $(seq 30); do [ "$(tail -1 "$TMP/out")" = "time 09:30:00" ] && break; sleep 0.1; done
[ "$(tail -1 "$TMP/out")" = "time 09:30:00" ] || fail "Escape did not give back 09:30:00"

xdotool mousemove "$CX" "$CY" click 1
for _ in $(seq 50); do [ "$(grep -c '^key ' "$TMP/out")" = 5 ] && break; sleep 0.1; done
[ "$(grep -c '^key ' "$TMP/out")" = 5 ] || fail "the calculator's popup did not open"
grep '^key ' "$TMP/out" | while read -r _ KX KY; do
  xdotool mousemove "$KX" "$KY" click 1
  sleep 0.2
done
for _ in $(seq 30); do grep -q '^calc 19.00$' "$TMP/out" && break; sleep 0.1; done
grep -q '^calc 19.00$' "$TMP/out" || fail "1 2 + 7 = did not show 19.00"
sleep 0.3
shot "$SHOTS/calculator_open.png"
# Keys typed while the popup is open go to the calculator: * 2, then Enter
# finishes the sum and keeps it.
xdotool type --delay 100 '*2'
xdotool key Return
for _ in $(seq 30); do grep -q '^calc 38.00$' "$TMP/out" && break; sleep 0.1; done
grep -q '^calc 38.00$' "$TMP/out" || fail "* 2 Enter typed in the popup did not give 38.00"
for _ in $(seq 30); do [ "$(pixel $((CX - 230 + 9 + 100)) $((CY + 60)))" != ffffff ] && break; sleep 0.1; done
[ "$(tail -1 "$TMP/out")" = "calc 38.00" ] || fail "Enter did not keep 38.00"
xdotool key F10
for _ in $(seq 50); do kill -0 "$PROBE_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROBE_PID" 2>/dev/null && fail "the probe did not end on F10"
wait "$PROBE_PID" || fail "the probe ended with an error"
PROBE_PID=
echo "pickers probe: ok"
