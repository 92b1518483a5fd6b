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

pixels() { fb_pixels "$TMP/fb/Xvfb_screen0" "$@"; }
wait_file() { for _ in $(seq 200); do [ -e "$TMP/s/$1" ] && return 0; sleep 0.1; done; return 1; }

# The first picture: blue all over, once the probe's control shows it.
wait_file ready || fail "the probe did not show its window"
read -r TX TY BX BY <"$TMP/s/ready"
for _ in $(seq 100); do
  SHOWN=$(pixels "$TX" "$TY" "$BX" "$BY")
  [ "$SHOWN" = "0000ff 0000ff" ] && break
  sleep 0.1
done
[ "$SHOWN" = "0000ff 0000ff" ] || fail "the control never showed blue ($SHOWN)"
touch "$TMP/s/painted"
wait_file midway || fail "the repaint did not start"
MIDWAY=$(pixels "$TX" "$TY" "$BX" "$BY")
touch "$TMP/s/go"
wait_file done || fail "the repaint did not end"
[ "$MIDWAY" = "0000ff 0000ff" ] || fail "in the middle of the repaint the screen showed $MIDWAY (above, below)"
AFTER=$(pixels "$TX" "$TY" "$BX" "$BY")
[ "$AFTER" = "ff0000 ff0000" ] || fail "after the repaint the screen showed $AFTER"
touch "$TMP/s/quit"
wait "$PROBE_PID"
RC=$?
PROBE_PID=
[ "$RC" = 0 ] || fail "probe ended with $RC"
echo ok
