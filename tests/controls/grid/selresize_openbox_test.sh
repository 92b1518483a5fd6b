#!/usr/bin/env bash
# The selection-resize handle under Xvfb with openbox, with xdotool's real
# pointer: a one-row selection of two cells is dragged by its handle three
# rows down; the release repeats the row into the new rows, read back from
# the probe's log. The screen is saved as selresize_openbox.png in the
# working folder. Skips (77) without the tools.
# Usage: selresize_openbox_test.sh SELRESIZE_PROBE
set -u
BIN=$1
. "$(dirname "$0")/../../support/xvfb.sh"
. "$(dirname "$0")/../../support/probe_session.sh"
need_tools Xvfb openbox xdotool
kill_on_exit APP_PID WM_PID

start_probe_session selresize 500x340x24 '^LorvindSelResizeProbe'

read -r _ HX HY < <(grep '^handle ' "$LOG")
read -r _ _ _ TX TY < <(grep '^cell 2 4 ' "$LOG")
read -r _ _ _ MX MY < <(grep '^cell 2 3 ' "$LOG")
xdotool mousemove --window "$WIN" "$HX" "$HY"
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove --window "$WIN" "$MX" "$MY"
sleep 0.2
xdotool mousemove --window "$WIN" "$TX" "$TY"
sleep 0.3
shot "$PWD/selresize_dragging.png"
xdotool mouseup 1
expect "resized 1,1-2,4 links|rechts/links|rechts/links|rechts/links|rechts"
sleep 0.3
shot "$PWD/selresize_openbox.png"

end_probe_session
echo "selection resize under openbox: ok"
