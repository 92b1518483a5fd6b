#!/usr/bin/env bash
# The real program under its own Xvfb: "EPUBS" opens the list over a
# collection made here, a click on a description cell puts it on the
# clipboard, and xclip reads it back as another program would. The filled
# list is saved as epubs_list.png in the working folder, from the server's
# frame buffer. Skips (77) without the tools.
# Usage: epubs_xvfb_test.sh LORVIND_BINARY
set -u
LORVIND=$1
for tool in Xvfb xdotool xclip zip python3; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
TMP=$(mktemp -d)
cleanup() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT
# The screen, from the XWD frame buffer to PNG with nothing but the
# standard library.
shot() {
  python3 - "$TMP/fb/Xvfb_screen0" "$1" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, width, height, bpp, bpl, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
off = header_size + ncolors * 12
rows = []
for y in range(height):
    line = data[off + y * bpl: off + y * bpl + width * 4]
    px = bytearray(b'\0')
    for x in range(0, width * 4, 4):
        b, g, r = line[x], line[x + 1], line[x + 2]   # little-endian 0x00RRGGBB
        px += bytes((r, g, b))
    rows.append(bytes(px))
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
EOF
}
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

Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$TMP/fb" -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$TMP/display")"

ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 "$TMP/bin/lorvind" 2>"$TMP/lorvind.log" &
APP_PID=$!
MAIN=$(timeout 15 xdotool search --sync --name '^Lorvind$' | head -1)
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
  LIST=$(timeout 2 xdotool search --sync --name '^Epubs$' 2>/dev/null | head -1)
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
echo "ok"
