#!/usr/bin/env bash
# Double-buffered painting on a real X server: in the middle of a control's
# repaint, with the window just copied to the screen, the screen shows the
# control's last whole picture (blue), not its half-painted or erased state.
# Skips (77) without the tools.
set -u
PROBE=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb python3
kill_on_exit PROBE_PID
fail() { echo "FAIL: $*"; cat "$TMP/probe.log" 2>/dev/null; exit 1; }

mkdir -p "$TMP/fb" "$TMP/s"
start_xvfb 640x480x24 -fbdir "$TMP/fb"
"$PROBE" "$TMP/s" "${2:-1}" 2>"$TMP/probe.log" &
PROBE_PID=$!

# The screen's colour at x y, from the server's frame buffer.
pixel() {
  python3 - "$TMP/fb/Xvfb_screen0" "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
off = h[0] + h[19] * 12 + int(sys.argv[3]) * h[12] + int(sys.argv[2]) * 4
b, g, r = data[off], data[off + 1], data[off + 2]
print('%02x%02x%02x' % (r, g, b))
PY
}
wait_file() { for _ in $(seq 200); do [ -e "$TMP/s/$1" ] && return 0; sleep 0.1; done; return 1; }

# The first picture: blue all over, once the probe's control shows it.
wait_file ready || fail "the probe did not show its window"
read -r TX TY BX BY <"$TMP/s/ready"
for _ in $(seq 200); do
  [ "$(pixel "$TX" "$TY") $(pixel "$BX" "$BY")" = "0000ff 0000ff" ] && break
  sleep 0.1
done
[ "$(pixel "$TX" "$TY") $(pixel "$BX" "$BY")" = "0000ff 0000ff" ] || fail "the control never showed blue"
touch "$TMP/s/painted"
wait_file midway || fail "the repaint did not start"
TOP=$(pixel "$TX" "$TY")
BOTTOM=$(pixel "$BX" "$BY")
touch "$TMP/s/go"
wait_file done || fail "the repaint did not end"
[ "$TOP $BOTTOM" = "0000ff 0000ff" ] || fail "in the middle of the repaint the screen showed $TOP above $BOTTOM"
AFTER="$(pixel "$TX" "$TY") $(pixel "$BX" "$BY")"
[ "$AFTER" = "ff0000 ff0000" ] || fail "after the repaint the screen showed $AFTER"
touch "$TMP/s/quit"
wait "$PROBE_PID"
RC=$?
PROBE_PID=
[ "$RC" = 0 ] || fail "probe ended with $RC"
echo ok
