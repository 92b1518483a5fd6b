#!/usr/bin/env bash
# The real program under its own Xvfb: "EPUBS" opens the list over a
# collection made here, a click on a description cell puts it on the
# clipboard, and xclip reads it back as another program would. The filled
# list is saved as epubs_list.png in the working folder, from the server's
# frame buffer, and its pixels there show the stored form's looks and the
# description's markup rendered (epubs_looks.png). Skips (77) without the
# tools.
# Usage: epubs_xvfb_test.sh LORVIND_BINARY
set -u
LORVIND=$1
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool xclip zip python3
kill_on_exit APP_PID
fail() {
  echo "FAIL: $*"
  shot "$PWD/epubs_failed.png" && echo "screen: $PWD/epubs_failed.png"
  exit 1
}

# One book, its description with a letter outside ASCII and with markup
# (bold, italic, an escaped ampersand), which the list draws rendered. The
# clipboard takes the cell without its tags, or with them when the grid is
# set to copy them.
XMLDESCRIPTION="&lt;b&gt;Een&lt;/b&gt; verhaal om te &lt;i&gt;kopiëren&lt;/i&gt; &amp;amp; meer"
DESCRIPTION="Een verhaal om te kopiëren &amp; meer"
MARKUP="<b>Een</b> verhaal om te <i>kopiëren</i> &amp; meer"
mkdir -p "$TMP/book/OEBPS" "$TMP/coll" "$TMP/bin" "$TMP/fb"
printf 'application/epub+zip' >"$TMP/book/mimetype"
cat >"$TMP/book/OEBPS/content.opf" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="2.0">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:subject>Roman</dc:subject>
<dc:description>$XMLDESCRIPTION</dc:description>
</metadata>
</package>
EOF
(cd "$TMP/book" && zip -q -X -r "$TMP/coll/boek.epub" mimetype OEBPS) || fail "zip"

# The settings file lies beside the program.
cp "$LORVIND" "$TMP/bin/lorvind"
printf '[Scherm]\r\nWindowstate=0\r\nWidth=900\r\nHeight=720\r\nTop=0\r\nLeft=0\r\n[Mappen]\r\nDOELMAP=%s\r\n' \
  "$TMP/coll" >"$TMP/bin/lorvind.ini"

start_xvfb 1280x1024x24 -fbdir "$TMP/fb"

ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 "$TMP/bin/lorvind" 2>"$TMP/lorvind.log" &
APP_PID=$!
MAIN=$(wait_for_window '^Lorvind$' 15)
[ -n "$MAIN" ] || fail "no main window ($(cat "$TMP/lorvind.log"))"
sleep 0.5

# "EPUBS" stands 30 pixels left of "STOPPEN", which ends 30 pixels short of
# the 900 pixels wide window's right edge; both are 166 x 32 at 145 from the
# top of the client area, which is the X window. A program
# built with sanitizers may take a while before it handles the first click,
# so the click is repeated until the list shows.
LIST=
for _ in $(seq 15); do
  xdotool mousemove --window "$MAIN" $((900 - 30 - 166 - 30 - 166 + 83)) 161 click 1
  LIST=$(wait_for_window '^Epubs$' 2)
  [ -n "$LIST" ] && break
done
[ -n "$LIST" ] || fail "no list window"

# Row 1 lies below the header row; the description column begins past the
# number, file name and subject columns, each sized to its widest text.
GOT=
for _ in $(seq 20); do
  sleep 0.5
  xdotool mousemove --window "$LIST" 480 50 click 1
  sleep 0.3
  GOT=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
  [ "$GOT" = "$DESCRIPTION" ] || [ "$GOT" = "$MARKUP" ] && break
done
[ "$GOT" = "$DESCRIPTION" ] || [ "$GOT" = "$MARKUP" ] || fail "clipboard read back '$GOT'"

shot "$PWD/epubs_list.png" || fail "screenshot"

# The looks as the stored form sets them, read from the server's frame
# buffer with the description cell no longer current (a click on the file
# name): the rows' yellow below the last row, the current row's colour, the
# header's light gradient; and the description drawn by the markup renderer,
# its ink far narrower than the same text with its tags would be (measured
# against the bold header word above it in the same font size).
xdotool mousemove --window "$LIST" 100 37 click 1
eval "$(xdotool getwindowgeometry --shell "$LIST")"
# A slow build may take a moment to paint the click: the probe is repeated.
probe() {
  python3 - "$TMP/fb/Xvfb_screen0" "$X" "$Y" "$WIDTH" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, bpl, ncolors = h[0], h[12], h[19]
off = header_size + ncolors * 12
ox, oy, w = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def px(x, y):
    i = off + (oy + y) * bpl + (ox + x) * 4
    return data[i + 2], data[i + 1], data[i]
def dark(p):
    return max(p) < 0x50
row = (0xF0, 0xFB, 0xFF)   # ActiveRowColor 16776176
# Row 1 runs from under the header's bottom line to its own grid line (the
# rows are sized to their contents).
y1 = next((y for y in range(0, 200) if px(w - 30, y) == row), None)
y2 = next((y for y in range(y1 + 1, y1 + 200) if px(w - 30, y) != row), None) if y1 else None
bad = []
if not y1 or not y2:
    print('no row 1 in ActiveRowColor at the right edge: %s' % (px(w - 30, 40),))
    sys.exit()
# The description column begins at the grid line left of the clicked cell.
left = 480
while left > 0 and px(left - 1, y1 + 1) == row:
    left -= 1
def ink(ya, yb):
    xs = [x for x in range(left + 1, w - 10) for y in range(ya, yb) if dark(px(x, y))]
    return (max(xs) - min(xs) + 1) if xs else 0
text, head = ink(y1 + 1, y2), ink(1, y1 - 1)
if px(w // 2, 300) != (255, 255, 0): bad.append('no yellow below the rows: %s' % (px(w // 2, 300),))
hp = px(w - 30, 4)
if hp == (255, 255, 0) or hp == row or min(hp) < 0xB0: bad.append('header not in its light gradient: %s' % (hp,))
if not (head > 0 and 1.5 * head < text < 2.9 * head):
    bad.append('description ink %d px against header %d px: not the rendered markup' % (text, head))
print('; '.join(bad) if bad else 'ok row 1 at %d..%d, column %d, ink %d, header %d' % (y1, y2, left, text, head))
EOF
}
LOOKS=
for _ in $(seq 10); do
  sleep 0.5
  LOOKS=$(probe)
  case $LOOKS in ok*) break ;; esac
done
shot "$PWD/epubs_looks.png" || fail "screenshot"
case $LOOKS in ok*) echo "looks: $LOOKS" ;; *) fail "$LOOKS" ;; esac
echo "ok"
