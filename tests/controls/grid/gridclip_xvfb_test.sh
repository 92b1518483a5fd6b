#!/usr/bin/env bash
# The grid's clipboard with other programs under Xvfb: xclip and a GTK 3
# program read every format the grid offers, byte for byte; text they copy
# pastes into the grid; a second grid program takes the cells; 10^5 cells go
# both ways (in pieces, INCR).
set -u
PEER=$1
GTK=$2
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xclip /usr/bin/python3
/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null || { echo "no GTK 3 for Python: skipped"; exit 77; }
kill_on_exit COPY_PID GTK_PID XCLIP_PID
fail() { echo "FAIL: $*"; exit 1; }
start_xvfb 640x480x24

ROWS=10000
# What the grid's text must be: TAB between cells, CR LF after each row, the
# two-line cell quoted with one LF, 1252 "é" as UTF-8.
/usr/bin/python3 - "$ROWS" >"$TMP/expected.txt" <<'PY'
import sys
rows = int(sys.argv[1])
out = []
for r in range(rows):
    cells = [f"cel {r}-{c}\u00e9" for c in range(10)]
    if r == 0:
        cells[1] = '"twee\nregels"'
    out.append("\t".join(cells) + "\r\n")
sys.stdout.buffer.write("".join(out).encode("utf-8"))
PY

start_copy() {
  rm -f "$TMP/ready"
  "$PEER" copy "$ROWS" "$TMP/ready" 2>"$TMP/copy.log" &
  COPY_PID=$!
  for _ in $(seq 100); do [ -e "$TMP/ready" ] && break; sleep 0.1; done
  [ -e "$TMP/ready" ] || fail "the grid did not copy ($(cat "$TMP/copy.log"))"
}

# ---- grid -> xclip and GTK ----
start_copy
TARGETS=$(timeout 10 xclip -o -selection clipboard -t TARGETS)
for t in UTF8_STRING "text/plain;charset=utf-8" "application/x-tzidadorezerav-cells"; do
  grep -qxF "$t" <<<"$TARGETS" || fail "target $t not offered: $TARGETS"
done
timeout 20 xclip -o -selection clipboard -t UTF8_STRING >"$TMP/xclip.txt" || fail "xclip read nothing"
cmp -s "$TMP/xclip.txt" "$TMP/expected.txt" || fail "UTF8_STRING differs ($(wc -c <"$TMP/xclip.txt") bytes)"
timeout 20 xclip -o -selection clipboard -t "text/plain;charset=utf-8" >"$TMP/plain.txt"
cmp -s "$TMP/plain.txt" "$TMP/expected.txt" || fail "text/plain;charset=utf-8 differs"
timeout 20 /usr/bin/python3 "$GTK" get UTF8_STRING "$TMP/gtk.utf8" || fail "GTK read no UTF8_STRING"
cmp -s "$TMP/gtk.utf8" "$TMP/expected.txt" || fail "GTK's UTF8_STRING differs ($(wc -c <"$TMP/gtk.utf8") bytes)"
# GTK's own text reading ends lines with LF alone.
timeout 20 /usr/bin/python3 "$GTK" text "$TMP/gtk.txt" || fail "GTK read no text"
tr -d '\r' <"$TMP/expected.txt" | cmp -s - "$TMP/gtk.txt" || fail "GTK's text differs ($(wc -c <"$TMP/gtk.txt") bytes)"
timeout 20 /usr/bin/python3 "$GTK" get application/x-tzidadorezerav-cells "$TMP/gtk.cells" || fail "GTK read no cells"
timeout 20 xclip -o -selection clipboard -t "TZidAdorezErav Cells" >"$TMP/xclip.cells"
cmp -s "$TMP/gtk.cells" "$TMP/xclip.cells" || fail "the cell stream differs between its two names"
[ "$(head -c 13 "$TMP/gtk.cells")" = "$(printf 'R\013TGridPropIO')" ] || fail "the cell stream does not start with its header"

# ---- grid -> grid in another process (the cell stream, over INCR) ----
timeout 30 "$PEER" paste "$TMP/pasted.txt" 2>"$TMP/paste.log" || fail "paste failed ($(cat "$TMP/paste.log"))"
[ "$(wc -l <"$TMP/pasted.txt")" = "$ROWS" ] || fail "grid to grid: $(wc -l <"$TMP/pasted.txt") rows"
head -1 "$TMP/pasted.txt" | LC_ALL=C grep -q $'^cel 0-0\xe9\ttwee\\\\r\\\\nregels\t' || fail "grid to grid: first row $(head -1 "$TMP/pasted.txt")"
[ "$(tail -1 "$TMP/pasted.txt" | cut -f10)" = "$(printf 'cel 9999-9\351')" ] || fail "grid to grid: last cell"

# ---- xclip and GTK -> grid (text, over INCR) ----
# -quiet keeps xclip in the foreground, serving until it is killed.
printf 'a\tb\nc\t"d\ne"\n' | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
XCLIP_PID=$!
timeout 10 tail --pid="$COPY_PID" -f /dev/null || fail "the grid did not notice the new owner"
COPY_PID=
timeout 20 "$PEER" paste "$TMP/fromxclip.txt" || fail "paste from xclip failed"
[ "$(cat "$TMP/fromxclip.txt")" = "$(printf 'a\tb\nc\td\\r\\ne')" ] || fail "from xclip: $(cat "$TMP/fromxclip.txt")"
kill "$XCLIP_PID"
XCLIP_PID=

/usr/bin/python3 - "$ROWS" >"$TMP/big.txt" <<'PY'
import sys
rows = int(sys.argv[1])
sys.stdout.write("".join("\t".join(f"gtk {r}.{c} \u00e9" for c in range(10)) + "\n" for r in range(rows)))
PY
rm -f "$TMP/gtkready"
/usr/bin/python3 "$GTK" set "$TMP/big.txt" "$TMP/gtkready" 2>"$TMP/gtk.log" &
GTK_PID=$!
for _ in $(seq 100); do [ -e "$TMP/gtkready" ] && break; sleep 0.1; done
timeout 30 "$PEER" paste "$TMP/fromgtk.txt" || fail "paste from GTK failed"
[ "$(wc -l <"$TMP/fromgtk.txt")" = "$ROWS" ] || fail "from GTK: $(wc -l <"$TMP/fromgtk.txt") rows"
/usr/bin/python3 - "$TMP/big.txt" "$TMP/fromgtk.txt" <<'PY' || fail "from GTK: cells differ"
import sys
want = open(sys.argv[1], encoding="utf-8").read().encode("cp1252").splitlines()
got = open(sys.argv[2], "rb").read().splitlines()
sys.exit(0 if want == got else 1)
PY
kill "$GTK_PID" 2>/dev/null
GTK_PID=
echo ok
