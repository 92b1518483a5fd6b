#!/usr/bin/env bash
# The demonstration form under its own Xvfb: text typed with xdotool and
# copied by the form's button reaches other programs' clipboard (xclip), and
# text another program put there pastes into the edit. An "ë" goes both ways,
# so the keyboard's and the clipboard's UTF-8 meet the edit's Windows-1252.
# Skips (77) without Xvfb, xdotool or xclip.
set -u
DEMO=$1
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool xclip
kill_on_exit DEMO_PID
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb 1280x1024x24

"$DEMO" 2>"$TMP/demo.log" &
DEMO_PID=$!
WID=$(wait_for_window '^Lorvind demo$')
[ -n "$WID" ] || fail "no demo window ($(cat "$TMP/demo.log"))"
sleep 0.3

# The edit at (80, 60) 250 x 28, "Kopieer" at (340, 60) 100 x 28,
# "Hoofdletters" at (80, 100).
xdotool mousemove --window "$WID" 200 74 click 1
# xdotool reads the text it types in the locale's encoding, and CI may
# run with no locale set.
LC_ALL=C.UTF-8 xdotool type --delay 20 "hallo dëmo"
xdotool key BackSpace BackSpace Left
xdotool type --delay 20 "X"
xdotool mousemove --window "$WID" 390 74 click 1
sleep 0.3
GOT=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
[ "$GOT" = "hallo dXë" ] || fail "clipboard read back '$GOT'"

printf 'van buitën' | xclip -i -selection clipboard -loops 1 2>/dev/null
sleep 0.3
xdotool mousemove --window "$WID" 200 74 click 1
xdotool key ctrl+a ctrl+v
sleep 0.3
xdotool mousemove --window "$WID" 90 111 click 1
xdotool mousemove --window "$WID" 390 74 click 1
sleep 0.3
GOT=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
[ "$GOT" = "VAN BUITËN" ] || fail "pasted and upper-cased text read back '$GOT'"
echo "ok"
