#!/usr/bin/env bash
# The real program under Xvfb with a real window manager (openbox), driven
# as a user would with xdotool and xclip:
#   - a settings file of another size: the frame's corner lands where the
#     file says and the window has the file's size;
#   - a paste from another program into a folder field, before the tool has
#     copied anything itself, and again after it has;
#   - a resize by the window manager, a collect run that keeps a different
#     book of a collected name, a maximise by a double
#     click on the title bar, and "STOPPEN": state 2 saved, bounds kept;
#   - a restart: opens maximised, restores to the saved bounds on the same
#     place, and saves them unmoved;
#   - the list with a 125-character name opens maximised and every column is
#     reachable; its rich text reaches other programs as text/rtf;
#   - a click or Ctrl+C on the main window while the list is open changes
#     nothing.
# Screens are saved as openbox_*.png in the working folder.
# Skips (77) without the tools.
# Usage: openbox_xvfb_test.sh LORVIND_BINARY
set -u
LORVIND=$1
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb openbox xdotool xclip xprop xwininfo zip python3
kill_on_exit APP_PID WM_PID
fail() {
  echo "FAIL: $*"
  shot "$PWD/openbox_failed.png" && echo "screen: $PWD/openbox_failed.png"
  [ -f "$INI" ] && { echo "settings:"; cat "$INI"; }
  exit 1
}
# The settings key's value, without the CR the file's lines end in.
key() { grep "^$1=" "$INI" | head -1 | cut -d= -f2- | tr -d '\r'; }
# Client area of an X window on the screen: "x y width height".
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                           /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# The window manager's frame: "left right top bottom".
frame() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; }
maximised() { xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ\|_NET_WM_STATE_MAXIMIZED_HORZ.*_NET_WM_STATE_MAXIMIZED_VERT"; }
# Waits until the command succeeds, up to about 10 seconds.
until_ok() { for _ in $(seq 50); do "$@" && return 0; sleep 0.2; done; return 1; }
clip() { timeout 5 xclip -o -selection clipboard "$@" 2>/dev/null; }
put_clip() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; }
start_app() {
  ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 "$BIN" 2>>"$TMP/lorvind.log" &
  APP_PID=$!
  MAIN=$(wait_for_window '^Lorvind$' 20)
  [ -n "$MAIN" ] || fail "no main window ($(cat "$TMP/lorvind.log"))"
  until_ok test -n "$(xprop -id "$MAIN" _NET_FRAME_EXTENTS | grep '=')" || fail "no frame from the window manager"
  sleep 1
}
# A click in the main window's client area, and "STOPPEN" (166 x 32 at 145
# from the top, 30 from the right edge of the outer width).
click_main() { xdotool mousemove --window "$MAIN" "$1" "$2" click 1; sleep 0.3; }
stop_app() {
  read -r _ _ w _ < <(geometry "$MAIN")
  local outer=$w
  maximised "$MAIN" || outer=$((w + 8))
  click_main $((outer - 30 - 83)) 161
  for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP_PID" 2>/dev/null && fail "lorvind did not end on STOPPEN"
  wait "$APP_PID"
  APP_PID=
}
# A double click on the middle of the title bar toggles maximising.
title_double_click() {
  read -r x y w _ < <(geometry "$MAIN")
  read -r _ _ top _ < <(frame "$MAIN")
  xdotool mousemove $((x + w / 2)) $((y - top / 2)) click --repeat 2 --delay 80 1
}
# The log pane's text, copied from it as a user would.
log_text() {
  click_main 300 $(($(geometry "$MAIN" | cut -d' ' -f4) - 80))
  xdotool key ctrl+a ctrl+c
  sleep 0.2
  clip | tr -d '\r'
}

mkdir -p "$TMP/bin" "$TMP/fb" "$TMP/dl/a" "$TMP/dl/b" "$TMP/coll" "$TMP/book/OEBPS"
BIN="$TMP/bin/lorvind"
INI="$TMP/bin/lorvind.ini"
cp "$LORVIND" "$BIN"
echo "nieuw boek" >"$TMP/dl/b/nieuw.epub"
# Already collected under this name, with other content.
echo "eerste boek" >"$TMP/coll/zelfde.epub"
echo "een ander boek" >"$TMP/dl/a/zelfde.epub"
# The book with the long name; its description is rich text.
LONG="$(printf 'W%.0s' $(seq 120)).epub"
RTF='{\rtf1\ansi Lang verhaal}'
PLAIN='Lang verhaal'   # the same cell as plain text
printf 'application/epub+zip' >"$TMP/book/mimetype"
cat >"$TMP/book/OEBPS/content.opf" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="2.0">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:subject>Roman</dc:subject>
<dc:description>$RTF</dc:description>
</metadata>
</package>
EOF
(cd "$TMP/book" && zip -q -X -r "$TMP/$LONG" mimetype OEBPS) || fail "zip"
printf '[Scherm]\r\nWindowstate=0\r\nWidth=900\r\nHeight=700\r\nTop=40\r\nLeft=50\r\n[Mappen]\r\nBEGINMAP=/\r\nDOELMAP=%s\r\nWissen=1\r\n' \
  "$TMP/coll" >"$INI"

start_xvfb 1280x1024x24 -fbdir "$TMP/fb"
openbox --sm-disable >"$TMP/openbox.log" 2>&1 &
WM_PID=$!
until_ok sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"

# Another program holds the clipboard before the tool starts.
put_clip "$TMP/dl"
start_app
shot "$PWD/openbox_start.png"

# The frame's corner where the settings file says; the window its size
# (our frame is 4 pixels wide with a 22 pixel caption).
read -r x y w h < <(geometry "$MAIN")
read -r fl _ ft _ < <(frame "$MAIN")
[ "$((x - fl)),$((y - ft))" = "50,40" ] || fail "frame at $((x - fl)),$((y - ft)), not 50,40"
[ "$w,$h" = "892,670" ] || fail "client area $w x $h, not 892 x 670"

# Paste into the start folder field, then read the field back.
click_main 100 117
xdotool key ctrl+a ctrl+v
sleep 0.3
xdotool key ctrl+a ctrl+c
sleep 0.3
WANT=$(echo "$TMP/DL/" | tr a-z A-Z)
GOT=$(clip)
[ "$GOT" = "$WANT" ] || fail "pasted '$GOT', not '$WANT'"

# The window manager resizes; the run collects and keeps what it must.
xdotool windowsize "$MAIN" 992 730
sleep 1
click_main 98 161
LOG=
for _ in $(seq 50); do
  LOG=$(log_text)
  case "$LOG" in *"Klaar is Cees..."*) break ;; esac
  sleep 0.3
done
case "$LOG" in *"Klaar is Cees..."*) ;; *) fail "no end of the run in the log: '$LOG'" ;; esac
[ "$(cat "$TMP/coll/nieuw.epub")" = "nieuw boek" ] || fail "nieuw.epub not collected"
[ -e "$TMP/dl/b" ] && fail "the folder of a collected book was not wiped"
[ "$(cat "$TMP/coll/zelfde.epub")" = "eerste boek" ] || fail "the collected book was overwritten"
# A different book under a name the collection holds is kept with its folder.
[ "$(cat "$TMP/dl/a/zelfde.epub" 2>/dev/null)" = "een ander boek" ] || fail "a different book of the same name was wiped"
shot "$PWD/openbox_resized_run.png"

# Maximised by the window manager, then closed: the bounds keys keep what
# the file had.
title_double_click
until_ok maximised "$MAIN" || fail "not maximised"
sleep 1
shot "$PWD/openbox_maximised.png"
stop_app
[ "$(key Windowstate)" = 2 ] || fail "Windowstate $(key Windowstate), not 2"
BOUNDS="$(key Left),$(key Top),$(key Width),$(key Height)"
[ "$BOUNDS" = "50,40,900,700" ] || fail "bounds saved as $BOUNDS, not 50,40,900,700"

# A restart opens maximised; restoring gives the saved bounds again.
start_app
until_ok maximised "$MAIN" || fail "the restart did not open maximised"
title_double_click
until_ok sh -c "! xprop -id $MAIN _NET_WM_STATE | grep -q MAXIMIZED" || fail "not restored"
sleep 1
read -r x y w h < <(geometry "$MAIN")
read -r fl _ ft _ < <(frame "$MAIN")
[ "$((x - fl)),$((y - ft)),$w,$h" = "50,40,892,670" ] || fail "restored to $((x - fl)),$((y - ft)) $w x $h"
shot "$PWD/openbox_restored.png"
stop_app
[ "$(key Windowstate)" = 0 ] || fail "Windowstate $(key Windowstate), not 0"
BOUNDS="$(key Left),$(key Top),$(key Width),$(key Height)"
[ "$BOUNDS" = "50,40,900,700" ] || fail "bounds moved to $BOUNDS on restart"

# The list, maximised, with the long name: every column can be reached.
cp "$TMP/$LONG" "$TMP/coll/"
start_app
click_main $((900 - 30 - 166 - 30 - 83)) 161
LIST=$(wait_for_window '^Epubs$' 20)
[ -n "$LIST" ] || fail "no list window"
until_ok maximised "$LIST" || fail "the list did not open maximised"
sleep 1.5
shot "$PWD/openbox_list.png"
# Row 1, the name column; two steps right reach the description.
xdotool mousemove --window "$LIST" 60 50 click 1
sleep 0.3
put_clip "voor de toetsen"
xdotool key Right Right ctrl+c
sleep 0.3
DESC=
for _ in $(seq 3); do
  # The row of the long name is found by its subject: step down until it shows.
  DESC=$(clip)
  [ "$DESC" = "$PLAIN" ] && break
  xdotool key Down ctrl+c
  sleep 0.3
done
[ "$DESC" = "$PLAIN" ] || fail "the description column gave '$DESC'"
clip -t TARGETS | grep -qx "text/rtf" || fail "no text/rtf offered: $(clip -t TARGETS | tr '\n' ' ')"
[ "$(clip -t text/rtf)" = "$RTF" ] || fail "text/rtf gave '$(clip -t text/rtf)'"
shot "$PWD/openbox_list_scrolled.png"

# The main window raised over the list: a click on it reaches no cell.
put_clip "onveranderd"
xdotool windowraise "$MAIN"
sleep 0.5
read -r x y w h < <(geometry "$MAIN")
xdotool mousemove $((x + w / 2)) $((y + h - 120)) click 1
sleep 0.5
[ "$(clip)" = "onveranderd" ] || fail "a click on the main window changed the clipboard to '$(clip)'"
# Nor do keys the main window gets.
xdotool windowraise "$MAIN"
xdotool windowfocus --sync "$MAIN" 2>/dev/null
xdotool key ctrl+c
sleep 0.5
[ "$(clip)" = "onveranderd" ] || fail "Ctrl+C in the main window changed the clipboard to '$(clip)'"
shot "$PWD/openbox_click_through.png"

# A message box is a dialog of the list: transient for it, of the dialog
# type, and the window manager offers no maximise.
read -r x y w h < <(geometry "$LIST")
xdotool mousemove --window "$LIST" $((740 + 83)) $((h - 146 + 70 + 16)) click 1
BOX=$(wait_for_window '^Mededeling$')
[ -n "$BOX" ] || fail "no message box"
sleep 0.5
shot "$PWD/openbox_message_box.png"
xprop -id "$BOX" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$LIST")" || fail "box not transient for the list: $(xprop -id "$BOX" WM_TRANSIENT_FOR)"
xprop -id "$BOX" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "box is no dialog"
until_ok sh -c "xprop -id $BOX _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE" || fail "no allowed actions"
xprop -id "$BOX" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "the box can be maximised"
xdotool key Return
echo "ok"
