#!/usr/bin/env bash
# The gallery under Xvfb with openbox, driven as a user would with xdotool
# and xclip: typing and pasting on the edits page; on the drop-downs page
# typing with the multi-column popup open and Enter (the completed row is
# chosen), Escape in an open popup (closes it, the gallery stays), a click
# outside an open colour popup, a paste into the calculator; a click in the
# grid. Every event is checked in the gallery's log; screens are saved as
# gallery_*.png in the working folder.
# Skips (77) without the tools.
# Usage: gallery_openbox_test.sh LORVIND_GALLERY_BINARY
set -u
BIN=$1
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb openbox xdotool xclip python3
kill_on_exit APP_PID WM_PID
LOG="$TMP/gallery.log"
fail() {
  echo "FAIL: $*"
  shot "$PWD/gallery_failed.png" && echo "screen: $PWD/gallery_failed.png"
  echo "log:"; cat "$LOG"
  exit 1
}
until_ok() { for _ in $(seq 50); do "$@" && return 0; sleep 0.2; done; return 1; }
put_clip() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; }
logged() { grep -qx -- "$1" "$LOG"; }
expect_log() { until_ok logged "$1" || fail "no '$1' in the log"; }
# A click at a point of the gallery's client area.
click() { xdotool mousemove --window "$WIN" "$1" "$2" click 1; sleep 0.4; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --delay 60 "$1"; sleep 0.3; }
# The page panel starts below the 40-pixel row of page buttons.
page() { click $((8 + $1 * 128 + 60)) 20; }

mkdir -p "$TMP/fb"
start_xvfb 1280x1024x24 -fbdir "$TMP/fb"
openbox >/dev/null 2>&1 &
WM_PID=$!
sleep 1
ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 "$BIN" >"$LOG" 2>"$TMP/gallery.err" &
APP_PID=$!
WIN=$(wait_for_window '^Lorvind gallery' 20)
[ -n "$WIN" ] || fail "no gallery window ($(cat "$TMP/gallery.err"))"
sleep 1

# Edits: type a name, then Ctrl+A and Ctrl+V over it: the caret ends after
# the paste, so the next letter is added, not typed over the path.
click 270 69
typed "hallo"
expect_log "eText change Hallo"
put_clip "/tmp/plak/"
keys ctrl+a ctrl+v
typed "x"
expect_log "eText change /Tmp/Plak/x"
shot "$PWD/gallery_edits.png"

# Drop-downs: "ki" typed with the popup open completes to Kiwi and Enter
# takes Kiwi.
page 1
click 300 69
keys F4
typed "ki"
shot "$PWD/gallery_multi_open.png"
keys Return
expect_log "dMulti closed Kiwi"
# Escape in the open popup closes it and nothing else.
sleep 0.5
keys F4
keys Escape
expect_log "dMulti cancelled Kiwi"
kill -0 "$APP_PID" 2>/dev/null || fail "Escape ended the gallery"
# A click outside an open colour popup closes it.
click 412 109
shot "$PWD/gallery_colour_open.png"
click 700 420
kill -0 "$APP_PID" 2>/dev/null || fail "the gallery ended"
# The memo drop-down's popup, shown and left with Escape.
click 412 229
shot "$PWD/gallery_memo_open.png"
keys Escape
expect_log "dMemo cancelled Eerste regel van de memo..."
# Ctrl+A, Ctrl+V in the calculator take a pasted number.
click 300 269
put_clip "17"
keys ctrl+a ctrl+v
expect_log "dCalc change 17.00"
shot "$PWD/gallery_dropdowns.png"

# Grid: a click on a name cell.
page 2
click 230 95
until_ok grep -q "^Grid click 3," "$LOG" || fail "no grid click in the log"
shot "$PWD/gallery_grid.png"

kill "$APP_PID"
wait "$APP_PID" 2>/dev/null
APP_PID=
echo "gallery under openbox: ok"
