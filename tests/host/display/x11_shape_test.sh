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

pixels() { fb_pixels "$TMP/fb/Xvfb_screen0" "$@"; }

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
