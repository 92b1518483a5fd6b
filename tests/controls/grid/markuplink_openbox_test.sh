#!/usr/bin/env bash
# A link centred in a cell under Xvfb with openbox, with xdotool's real
# pointer: a click near the cell's top-left corner, where an unaligned
# layout would put the link, finds nothing; a click on the link drawn in
# the middle of the cell tells the application, once. The screen is saved
# as markuplink_openbox.png in the working folder. Skips (77) without the
# tools.
# Usage: markuplink_openbox_test.sh MARKUPLINK_PROBE
set -u
BIN=$1
. "$(dirname "$0")/../../support/xvfb.sh"
. "$(dirname "$0")/../../support/probe_session.sh"
need_tools Xvfb openbox xdotool
kill_on_exit APP_PID WM_PID

start_probe_session markuplink 520x340x24 '^LorvindMarkupLinkProbe'

read -r _ KX KY < <(grep '^corner ' "$LOG")
read -r _ _ _ MX MY < <(grep '^cell 2 2 ' "$LOG")
xdotool mousemove --window "$WIN" "$KX" "$KY"
sleep 0.2
xdotool click 1
sleep 0.5
grep -q '^anchor ' "$LOG" && fail "the corner's click found a link"
xdotool mousemove --window "$WIN" "$MX" "$MY"
sleep 0.2
xdotool click 1
expect "anchor 2,2 centre"
shot "$PWD/markuplink_openbox.png"

end_probe_session
echo "centred link under openbox: ok"
