#!/usr/bin/env bash
# The grid's search bar under Xvfb with openbox: Ctrl+F moves from the grid
# into the bar, "app" typed finds the first of three cells as it is typed,
# Enter the next, Ctrl+Return the previous, and the buttons' accelerators
# Alt+N and Alt+P the next and the previous again.
# The screen is saved as searchbar_openbox.png in the working folder. Skips
# (77) without the tools.
# Usage: searchbar_openbox_test.sh SEARCHBAR_PROBE
set -u
BIN=$1
. "$(dirname "$0")/../../support/xvfb.sh"
. "$(dirname "$0")/../../support/probe_session.sh"
need_tools Xvfb openbox xdotool
kill_on_exit APP_PID WM_PID

start_probe_session searchbar 800x600x24 '^LorvindSearchProbe'

xdotool key --delay 80 ctrl+f
xdotool type --delay 80 app
expect "0 app 1,20"
xdotool key --delay 80 Return
expect "2 app 2,7"
xdotool key --delay 80 Return
expect "2 app 3,33"
xdotool key --delay 80 ctrl+Return
expect "1 app 2,7"
xdotool key --delay 80 alt+n
expect "2 app 3,33"
xdotool key --delay 80 alt+p
expect "1 app 2,7"
shot "$PWD/searchbar_openbox.png"

end_probe_session
echo "search bar under openbox: ok"
