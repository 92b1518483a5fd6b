# Sourced by the desktop test scripts (bash, after `set -u`): a private
# Xvfb for one test, a scratch folder, and the cleanup that takes down what
# the test started even when it fails halfway.
#
#   need_tools TOOL...       exit 77 (CTest's skip) when one is missing
#   kill_on_exit VAR...      the PIDs in these variables are killed on exit,
#                            as they stand then (set one empty once it ended)
#   remove_on_exit PATH...   also removed on exit, beside $TMP
#   start_xvfb [SCREEN] [XVFB ARGS...]
#                            Xvfb on a free display (default 1280x1024x24),
#                            DISPLAY exported; pass -fbdir "$TMP/fb" for shot
#   wait_for_window NAME [SECONDS]
#                            prints the first window whose name matches
#                            (xdotool's regular expression), empty on time-out
#   shot FILE.png            the screen as a PNG, from the -fbdir frame buffer
#
# Sourcing it makes $TMP and sets the EXIT trap; a script that needs more
# on exit says so with kill_on_exit and remove_on_exit, not a trap of its own.

TMP=$(mktemp -d)
XVFB_PID=
_xvfb_kill=()
_xvfb_remove=()

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
  done
}

kill_on_exit() { _xvfb_kill+=("$@"); }
remove_on_exit() { _xvfb_remove+=("$@"); }

# The programs go before the server they draw on.
_xvfb_cleanup() {
  local var
  for var in ${_xvfb_kill[@]+"${_xvfb_kill[@]}"}; do
    [ -n "${!var:-}" ] && kill "${!var}" 2>/dev/null
  done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$TMP" ${_xvfb_remove[@]+"${_xvfb_remove[@]}"}
}
trap _xvfb_cleanup EXIT

# -displayfd lets the server pick a free display and say which once it
# listens, so tests running side by side never share or wait on one.
start_xvfb() {
  local screen=${1:-1280x1024x24}
  shift $(($# > 0 ? 1 : 0))
  Xvfb -displayfd 3 -screen 0 "$screen" "$@" -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.1; done
  [ -s "$TMP/display" ] || { echo "FAIL: Xvfb did not start"; cat "$TMP/xvfb.log"; exit 1; }
  export DISPLAY=":$(cat "$TMP/display")"
}

wait_for_window() {
  timeout "${2:-10}" xdotool search --sync --name "$1" 2>/dev/null | head -1
}

# The screen, from the XWD frame buffer to PNG with nothing but the
# standard library.
shot() {
  python3 - "$TMP/fb/Xvfb_screen0" "$1" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, width, height, bpl, ncolors = h[0], h[4], h[5], h[12], h[19]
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

# The screen's colours (rrggbb) at the points x y x y ..., on one line, read
# from the frame buffer file of an Xvfb started with -fbdir (the file
# Xvfb_screen0 there, given first).
fb_pixels() {
  python3 - "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
out = []
for x, y in zip(sys.argv[2::2], sys.argv[3::2]):
    off = h[0] + h[19] * 12 + int(y) * h[12] + int(x) * 4
    out.append('%02x%02x%02x' % (data[off + 2], data[off + 1], data[off]))
print(' '.join(out))
PY
}
