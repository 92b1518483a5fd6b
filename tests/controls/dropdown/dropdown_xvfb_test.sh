#!/usr/bin/env bash
# Starts the drop-down probe under its own Xvfb: a click on the button opens
# the popup (an override-redirect window placed by us below the edit), a drag
# of its bottom-right grip makes it larger, and a click elsewhere on the form
# closes it as cancelled; opened again, it closes when another program takes
# the keyboard. Skips (77) without the tools. The screen with the
# popup open is saved to SHOT when set, else beside the build as
# dropdown_open.png.
set -u
PROBE=$1
OUT_PNG=${SHOT:-$(dirname "$PROBE")/dropdown_open.png}
. "$(dirname "$0")/../../support/xvfb.sh"
need_tools Xvfb xdotool python3 xlogo
kill_on_exit PROBE_PID OTHER_PID
OTHER_PID=
fail() { echo "FAIL: $*"; cat "$TMP/out" 2>/dev/null; exit 1; }

mkdir -p "$TMP/fb"
start_xvfb 800x600x24 -fbdir "$TMP/fb"

"$PROBE" >"$TMP/out" 2>"$TMP/probe.log" &
PROBE_PID=$!
WID=$(wait_for_window LorvindDropDownProbe)
[ -n "$WID" ] || fail "no probe window"
for _ in $(seq 50); do grep -q '^outside ' "$TMP/out" && break; sleep 0.1; done
read -r _ BX BY < <(grep '^button ' "$TMP/out")
read -r _ OX OY < <(grep '^outside ' "$TMP/out")
[ -n "${BX:-}" ] && [ -n "${OX:-}" ] || fail "the probe did not say where its button is"
sleep 0.3

xdotool mousemove "$BX" "$BY" click 1
for _ in $(seq 50); do grep -q '^open ' "$TMP/out" && break; sleep 0.1; done
read -r _ PL PT PW PH < <(grep '^open ' "$TMP/out" | head -1)
[ -n "${PL:-}" ] || fail "the click on the button did not open the popup"
[ "$PW" = 180 ] && [ "$PH" = 120 ] || fail "popup of ${PW}x${PH}, 180x120 expected"
# Below the edit: its top one pixel above the edit's bottom edge.
[ "$PT" -gt "$BY" ] || fail "popup top $PT not below the button at $BY"

GX=$((PL + PW - 3)) GY=$((PT + PH - 3))
xdotool mousemove "$GX" "$GY" mousedown 1
sleep 0.2
xdotool mousemove $((GX + 30)) $((GY + 20))
sleep 0.2
xdotool mousemove $((GX + 60)) $((GY + 40))
sleep 0.2
xdotool mouseup 1
for _ in $(seq 50); do grep -q "^open $PL $PT 240 160$" "$TMP/out" && break; sleep 0.1; done
grep -q "^open $PL $PT 240 160$" "$TMP/out" || fail "the grip did not make the popup 240x160"
sleep 0.3
shot "$OUT_PNG" || fail "no screenshot"

xdotool mousemove "$OX" "$OY" click 1
for _ in $(seq 50); do grep -q '^closed' "$TMP/out" && break; sleep 0.1; done
grep -q '^closed cancelled$' "$TMP/out" || fail "a click outside did not close the popup as cancelled"

# Open again (past the 250 ms guard) and give the keyboard to another
# program: the popup closes, cancelled.
sleep 0.4
xdotool mousemove "$BX" "$BY" click 1
for _ in $(seq 50); do [ "$(grep -c '^open ' "$TMP/out")" -ge 3 ] && break; sleep 0.1; done
[ "$(grep -c '^open ' "$TMP/out")" -ge 3 ] || fail "the second click did not open the popup"
xlogo -geometry 100x100+600+400 >/dev/null 2>&1 &
OTHER_PID=$!
OTHER=$(wait_for_window xlogo)
[ -n "$OTHER" ] || fail "no other program's window"
xdotool windowfocus "$OTHER"
for _ in $(seq 50); do [ "$(grep -c '^closed cancelled$' "$TMP/out")" = 2 ] && break; sleep 0.1; done
[ "$(grep -c '^closed cancelled$' "$TMP/out")" = 2 ] || fail "focus going to another program did not close the popup"
kill "$OTHER_PID" 2>/dev/null
OTHER_PID=

xdotool key --window "$WID" Escape
for _ in $(seq 50); do kill -0 "$PROBE_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROBE_PID" 2>/dev/null && fail "the probe did not end on Escape"
PROBE_PID=
echo "drop-down probe: ok"
