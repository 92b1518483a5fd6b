#!/usr/bin/env bash
# The grid demo's print preview in a real X window: it opens on page 1 of
# the print's count, the "Volgende" button turns to page 2 and "Vorige"
# back to page 1 (the caption names the page shown). A screenshot is left beside
# the build when SHOT is given. Skips (77) without Xvfb or xdotool.
set -u
DEMO=$1
SHOT=${2:-}
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool
kill_on_exit DEMO_PID
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$TMP/fb"
start_xvfb 1024x900x24 -fbdir "$TMP/fb"

"$DEMO" --preview >"$TMP/out" 2>"$TMP/demo.log" &
DEMO_PID=$!
WID=$(wait_for_window '^Lorvind print preview: page 1/[0-9]+$' 20)
[ -n "$WID" ] || fail "no preview window on page 1 ($(cat "$TMP/demo.log"))"
NAME=$(xdotool getwindowname "$WID")
PAGES=${NAME##*/}
[ "$PAGES" -ge 3 ] || fail "a 160-row grid printed on $PAGES pages"
sleep 0.3
xdotool mousemove --window "$WID" 143 17 click 1
[ -n "$(wait_for_window "^Lorvind print preview: page 2/$PAGES\$" 10)" ] || fail "Volgende did not turn to page 2"
[ -n "$SHOT" ] && shot "$SHOT"
xdotool mousemove --window "$WID" 49 17 click 1
[ -n "$(wait_for_window "^Lorvind print preview: page 1/$PAGES\$" 10)" ] || fail "Vorige did not turn back to page 1"
echo "preview: $PAGES pages, turned forward and back"
exit 0
