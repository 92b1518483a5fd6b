#!/usr/bin/env bash
# Two grid programs on one Xvfb under openbox, driven by xdotool's real
# pointer: cells moved from A to B, a column dragged from A's header onto
# B's header (B is told, nothing moves), a GTK 3 program's text dropped on
# B's cell and a grid cell's text dropped on the GTK program, and file lists
# naming a .CSV dropped on B (by another Lorvind program and by the GTK
# program), which B loads. Screenshots are kept in $GRIDDND_SHOTS when set.
# Skips (77) without the tools.
set -u
PEER=$1
FILES=$2
GTK=$3
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool openbox python3
/usr/bin/python3 -c "import gi; gi.require_version('Gtk', '3.0')" 2>/dev/null || { echo "no python3-gi: skipped"; exit 77; }
kill_on_exit A_PID B_PID C_PID G_PID WM_PID
fail() { echo "FAIL: $*"; echo "--- A"; cat "$TMP/a.txt" "$TMP/a.log"; echo "--- B"; cat "$TMP/b.txt" "$TMP/b.log"; exit 1; }
shots() { [ -n "${GRIDDND_SHOTS:-}" ] && xwd -root -silent >"$GRIDDND_SHOTS/$1.xwd" 2>/dev/null; true; }

start_xvfb 1024x768x24
openbox >/dev/null 2>&1 &
WM_PID=$!
sleep 0.5

"$PEER" LorvindGridA 0 0 a "$TMP/a.txt" 2>"$TMP/a.log" &
A_PID=$!
"$PEER" LorvindGridB 500 0 b "$TMP/b.txt" 2>"$TMP/b.log" &
B_PID=$!
[ -n "$(wait_for_window LorvindGridA)" ] && [ -n "$(wait_for_window LorvindGridB)" ] || fail "no grid windows"
for _ in $(seq 50); do [ -s "$TMP/a.txt.pts" ] && [ -s "$TMP/b.txt.pts" ] && break; sleep 0.1; done
sleep 0.5
# The screen point of a cell: pt FILE COL ROW
pt() { awk -v c="$2" -v r="$3" '$1 == c && $2 == r { print $3, $4 }' "$1"; }
cell() { awk -F'|' -v c="$2" -v r="$3" 'NR == r + 1 { print $(c + 1) }' "$1"; }
# Waits (up to 10 s, for a loaded machine) until a cell holds a text:
# holds FILE COL ROW TEXT
holds() {
  for _ in $(seq 100); do [ "$(cell "$1" "$2" "$3")" = "$4" ] && return 0; sleep 0.1; done
  return 1
}

# Press at one point, past the threshold, across in steps, let go.
drag() {
  set -- $1   # "X0 Y0 X1 Y1"
  xdotool mousemove "$1" "$2"; sleep 0.1
  xdotool mousedown 1; sleep 0.1
  xdotool mousemove $(($1 + 6)) "$2"; sleep 0.1
  for step in 1 2 3 4; do
    xdotool mousemove $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4)); sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.8
}

# Cells (1,1) of A, selected by a click, moved onto (2,3) of B.
xdotool mousemove $(pt "$TMP/a.txt.pts" 1 1); xdotool click 1; sleep 0.3
drag "$(pt "$TMP/a.txt.pts" 1 1) $(pt "$TMP/b.txt.pts" 2 3)"
shots cells
holds "$TMP/b.txt" 2 3 a11 || fail "B's cell 2,3 holds '$(cell "$TMP/b.txt" 2 3)'"
[ "$(cell "$TMP/b.txt" 3 3)" = "b33" ] || fail "B's cell 3,3 changed"
holds "$TMP/a.txt" 1 1 "" || fail "A's moved cell holds '$(cell "$TMP/a.txt" 1 1)'"

# A's header cell of column 3 onto B's header of column 2.
drag "$(pt "$TMP/a.txt.pts" 3 0) $(pt "$TMP/b.txt.pts" 2 0)"
shots column
for _ in $(seq 100); do grep -q "^col 2,0 from 3$" "$TMP/b.txt" && break; sleep 0.1; done
grep -q "^col 2,0 from 3$" "$TMP/b.txt" || fail "B was not told of the column"

# The screen point of a window's inner point: at WINDOW X Y
at() {
  xdotool mousemove --window "$1" "$2" "$3"
  xdotool getmouselocation --shell | awk -F= '/^[XY]=/ { printf "%s ", $2 }'
}
# A GTK program: start_gtk TITLE ARGS...; its window in $WG.
start_gtk() {
  local title=$1
  /usr/bin/python3 "$GTK" "$@" 2>"$TMP/g.log" &
  G_PID=$!
  WG=$(wait_for_window "$title")
  [ -n "$WG" ] || fail "no GTK window $title"
  sleep 0.8
}
stop_gtk() { kill "$G_PID" 2>/dev/null; wait "$G_PID" 2>/dev/null; G_PID=; }

# GTK's text onto B's cell (3,4).
start_gtk GtkDndText text "von GTK"
drag "$(at "$WG" 100 50) $(pt "$TMP/b.txt.pts" 3 4)"
stop_gtk
shots gtk-text
holds "$TMP/b.txt" 3 4 "von GTK" || fail "B's cell 3,4 holds '$(cell "$TMP/b.txt" 3 4)' after GTK's text"

# A's cell (2,2) onto the GTK program.
start_gtk GtkDndTarget target "$TMP/gtk.txt"
xdotool mousemove $(pt "$TMP/a.txt.pts" 2 2); xdotool click 1; sleep 0.3
drag "$(pt "$TMP/a.txt.pts" 2 2) $(at "$WG" 100 50)"
shots gtk-target
stop_gtk
for _ in $(seq 100); do [ "$(cat "$TMP/gtk.txt" 2>/dev/null)" = "a22" ] && break; sleep 0.1; done
[ "$(cat "$TMP/gtk.txt" 2>/dev/null)" = "a22" ] || fail "the GTK program took '$(cat "$TMP/gtk.txt" 2>/dev/null)'"

# A file list naming a CSV file, from GTK: B loads it.
printf 'g1,g2\nh1,h2\n' >"$TMP/gtk.csv"
start_gtk GtkDndFiles files "$TMP/gtk.csv"
drag "$(at "$WG" 100 50) $(pt "$TMP/b.txt.pts" 2 2)"
stop_gtk
shots gtk-csv
holds "$TMP/b.txt" 0 0 g1 && holds "$TMP/b.txt" 1 1 h2 || fail "GTK's CSV file was not loaded"

# A file list naming a CSV file, from another program.
printf 'x1,x2\ny1,y2\n' >"$TMP/drop.csv"
"$FILES" LorvindFiles 0 500 "files:$TMP/drop.csv" "$TMP/c.txt" 2>"$TMP/c.log" &
C_PID=$!
WC=$(wait_for_window LorvindFiles)
[ -n "$WC" ] || fail "no file source window"
sleep 0.5
xdotool mousemove --window "$WC" 40 25
FROM=$(xdotool getmouselocation --shell | awk -F= '/^[XY]=/ { printf "%s ", $2 }')
drag "$FROM $(pt "$TMP/b.txt.pts" 2 2)"
shots csv
holds "$TMP/b.txt" 0 0 x1 && holds "$TMP/b.txt" 1 1 y2 || fail "the CSV file was not loaded"
echo "ok"
