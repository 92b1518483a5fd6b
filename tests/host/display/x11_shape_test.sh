#!/usr/bin/env bash
# A shaped window on a real X server: a popup cut to a circle shows its
# colour inside the circle and, at the corners of its rectangle, the form
# beneath. Skips (77) without the tools.
set -u
PROBE=$1
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb python3
kill_on_exit PROBE_PID
fail() { echo "FAIL: $*"; cat "$TMP/probe.log" 2>/dev/null; exit 1; }

mkdir -p "$TMP/fb" "$TMP/s"
start_xvfb 640x480x24 -fbdir "$TMP/fb"
"$PROBE" "$TMP/s" 2>"$TMP/probe.log" &
PROBE_PID=$!

# The screen's colours at the points x y x y ..., from the server's frame
# buffer, on one line.
pixels() {
  python3 - "$TMP/fb/Xvfb_screen0" "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
out = []
for x, y in zip(sys.argv[2::2], sys.argv[3::2]):
    off = h[0] + h[19] * 12 + int(y) * h[12] + int(x) * 4
    out.append('%02x%02x%02x' % (data[off + 2], data[off + 1], data[off]))
print(' '.join(out))
PY
}

for _ in $(seq 200); do [ -e "$TMP/s/ready" ] && break; sleep 0.1; done
[ -e "$TMP/s/ready" ] || fail "the probe did not show its windows"
read -r X Y <"$TMP/s/ready"
# The middle, then the four corners of the popup's rectangle.
WANT="00ff00 ffffff ffffff ffffff ffffff"
for _ in $(seq 50); do
  SHOWN=$(pixels $((X + 20)) $((Y + 20)) $((X + 1)) $((Y + 1)) $((X + 38)) $((Y + 1)) $((X + 1)) $((Y + 38)) $((X + 38)) $((Y + 38)))
  [ "$SHOWN" = "$WANT" ] && break
  sleep 0.1
done
[ "$SHOWN" = "$WANT" ] || fail "the popup's middle and corners showed $SHOWN"
touch "$TMP/s/quit"
wait "$PROBE_PID"
RC=$?
PROBE_PID=
[ "$RC" = 0 ] || fail "probe ended with $RC"
echo ok
