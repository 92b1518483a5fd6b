#!/usr/bin/env bash
# The built lorvind under its own Xvfb: a prepared settings file beside the
# program, a click on "BEGINNEN" with xdotool, the log pane read back through
# the clipboard until "Klaar is Cees..." shows, the collection folder checked,
# a screenshot kept, and "STOPPEN" writing the settings back.
# Skips (77) without Xvfb, xdotool or xclip.
set -u
LORVIND=$1
SHOT=${2:-}
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool xclip
kill_on_exit APP_PID
INI="$(dirname "$LORVIND")/$(basename "$LORVIND").ini"
remove_on_exit "$INI"
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$TMP/dl/a/sub" "$TMP/dl/b" "$TMP/coll"
echo een > "$TMP/dl/a/x.epub"
echo twee > "$TMP/dl/a/sub/y.EPUB"
echo leesmij > "$TMP/dl/b/readme.txt"
printf '[Scherm]\r\nWindowstate=0\r\nWidth=900\r\nHeight=720\r\nTop=0\r\nLeft=0\r\n[Mappen]\r\nBEGINMAP=%s\r\nDOELMAP=%s\r\nWissen=1\r\n' \
  "$TMP/dl" "$TMP/coll" > "$INI"

start_xvfb 1280x1024x24

"$LORVIND" 2>"$TMP/app.log" &
APP_PID=$!
WID=$(wait_for_window '^Lorvind$')
[ -n "$WID" ] || fail "no main window ($(cat "$TMP/app.log"))"
sleep 0.5

# Client coordinates: BEGINNEN at (15, 145) 166 x 32; the log pane fills the
# lower part; STOPPEN at the right, 30 pixels from the window's edge.
xdotool mousemove --window "$WID" 98 161 click 1
LOG=
for _ in $(seq 50); do
  sleep 0.2
  xdotool mousemove --window "$WID" 300 450 click 1
  xdotool key ctrl+a ctrl+c
  LOG=$(timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
  case "$LOG" in *"Klaar is Cees..."*) break ;; esac
done
case "$LOG" in *"Klaar is Cees..."*) ;; *) fail "no end of the run in the log: '$LOG'" ;; esac
case "$LOG" in *"2 naar '"*"/COLL/' gekopieerd..."*) ;; *) fail "no count line: '$LOG'" ;; esac
case "$LOG" in *"/DL/A/' werd gewist..."*) ;; *) fail "no wipe line: '$LOG'" ;; esac
[ -f "$TMP/coll/x.epub" ] && [ -f "$TMP/coll/y.EPUB" ] || fail "collection: $(ls "$TMP/coll")"
[ -e "$TMP/dl/a" ] && fail "the searched folder was not wiped"
[ -f "$TMP/dl/b/readme.txt" ] || fail "a folder without epubs was touched"

if [ -n "$SHOT" ] && command -v xwd >/dev/null; then
  xwd -root -silent > "$SHOT" || fail "no screenshot"
fi

xdotool mousemove --window "$WID" $((900 - 8 - 166 - 30 + 83)) 161 click 1
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "lorvind did not end on STOPPEN"
wait "$APP_PID"
APP_PID=
grep -q "^BEGINMAP=$(echo "$TMP/dl/" | tr a-z A-Z)" "$INI" || fail "settings not saved: $(cat "$INI")"
echo "ok"
