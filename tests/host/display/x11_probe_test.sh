#!/usr/bin/env bash
# Starts the probe under its own Xvfb, types and clicks with xdotool and
# checks the clipboard both ways with xclip. Skips (77) without the tools.
set -u
PROBE=$1
VANISHING=$2
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool xclip
kill_on_exit PROBE_PID
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb 1280x1024x24

"$PROBE" "$TMP/out.txt" 2>"$TMP/probe.log" &
PROBE_PID=$!
WID=$(wait_for_window LorvindX11Probe)
[ -n "$WID" ] || fail "no probe window"
sleep 0.3

xdotool mousemove --window "$WID" 20 20 click 1
sleep 0.2
# xdotool reads the text it types in the locale's encoding, and CI may run
# with no locale set. It types a character outside the keymap by remapping a
# spare key for a moment; a client that reads the press after the mapping went
# back sees no character, so the accented letters go one a call, with time
# between.
LC_ALL=C.UTF-8 xdotool type --delay 30 "hallo wereld "
for ch in é é n; do
  LC_ALL=C.UTF-8 xdotool type "$ch"
  sleep 0.2
done
sleep 0.2
xdotool mousemove --window "$WID" 50 75 click 1
sleep 0.3
GOT=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
[ "$GOT" = "hallo wereld één" ] || fail "clipboard read back '$GOT'"
CELLS=$(timeout 5 xclip -o -selection clipboard -t "TZidAdorezErav Cells" 2>/dev/null)
# Private formats travel as the bytes the program put there (1252 text here).
[ "$CELLS" = "$(printf 'cells:hallo wereld \351\351n')" ] || fail "private format read back '$CELLS'"

# A request whose window is gone before the answer makes the server report
# an error to the probe, which must carry on and still serve the clipboard.
"$VANISHING" || fail "the vanishing requestor did not run"
sleep 0.3
kill -0 "$PROBE_PID" 2>/dev/null || fail "probe ended after a request from a vanished window ($(cat "$TMP/probe.log"))"
GOT=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
[ "$GOT" = "hallo wereld één" ] || fail "clipboard read back after the vanished request '$GOT'"

# Text larger than one X request goes in pieces (INCR), never as a request
# the server rejects.
xdotool key ctrl+b
sleep 0.3
BIG=$(timeout 20 xclip -o -selection clipboard 2>/dev/null | wc -c)
kill -0 "$PROBE_PID" 2>/dev/null || fail "probe ended when asked for 20 MB of text ($(cat "$TMP/probe.log"))"
[ "$BIG" = $((20 << 20)) ] || fail "got $BIG bytes of the 20 MB text"
grep -q BadLength "$TMP/probe.log" && fail "the 20 MB text went out as a request too large for the server"

# xclip serves one paste and then ends by itself.
printf 'van buiten' | xclip -i -selection clipboard -loops 1 2>/dev/null
sleep 0.3
xdotool mousemove --window "$WID" 20 20
xdotool key ctrl+v
sleep 0.3

# Alt+Tab: Alt goes down here and comes up while another window has the
# keyboard. Back here, an "!" typed must arrive as text, not as Alt+1.
xdotool keydown alt
sleep 0.2
xdotool windowunmap --sync "$WID"
xdotool keyup alt
xdotool windowmap --sync "$WID"
sleep 0.3
xdotool mousemove --window "$WID" 20 20 click 1
sleep 0.2
xdotool type --delay 30 "!"
sleep 0.3

# 3 MB of text is more than xclip hands over at once: it comes in pieces.
head -c 3000000 /dev/zero | tr '\0' 'z' | xclip -i -selection clipboard -loops 1 2>/dev/null
sleep 0.3
xdotool key ctrl+g
sleep 0.5
xdotool key Escape
for _ in $(seq 100); do kill -0 "$PROBE_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROBE_PID" 2>/dev/null && fail "probe did not end"
wait "$PROBE_PID"
RC=$?
PROBE_PID=
[ "$RC" = 0 ] || fail "probe ended with $RC: $(cat "$TMP/probe.log")"
OUT=$(cat "$TMP/out.txt" 2>/dev/null)
[ "$OUT" = "hallo wereld éénvan buiten!|3000000" ] || fail "probe text '$OUT' ($(cat "$TMP/probe.log"))"
echo "ok"
