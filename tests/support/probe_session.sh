# Sourced by the desktop tests that drive a probe program under Xvfb with
# openbox, after xvfb.sh: the probe writes what it sees to $LOG, one line
# at a time, and the test acts with xdotool and waits for the lines.
#
#   start_probe_session NAME SCREEN WINDOW
#                  Xvfb (with a frame buffer for shot) and openbox, then
#                  $BIN with its log in $LOG; waits for its window (its id
#                  in $WIN) and its "ready" line, and activates the window.
#                  Variables set before the call reach the probe
#                  (LC_ALL=C.UTF-8 start_probe_session ...).
#   fail MESSAGE   says why, saves the screen as NAME_failed.png in the
#                  working folder, shows the probe's log, exits 1
#   until_ok CMD   runs CMD until it succeeds, for up to ten seconds
#   expect LINE    waits until LINE is the log's last line
#   end_probe_session
#                  Escape to the probe's window, which must end the probe
#
# The script says kill_on_exit APP_PID WM_PID itself, before the call.

PROBE_NAME=probe
LOG="$TMP/probe.log"

fail() {
  echo "FAIL: $*"
  shot "$PWD/${PROBE_NAME}_failed.png" && echo "screen: $PWD/${PROBE_NAME}_failed.png"
  echo "log:"; cat "$LOG"; cat "$TMP/probe.err"
  exit 1
}
until_ok() { for _ in $(seq 50); do "$@" && return 0; sleep 0.2; done; return 1; }
last_is() { [ "$(tail -1 "$LOG")" = "$1" ]; }
expect() { until_ok last_is "$1" || fail "last line is not '$1' (last: $(tail -1 "$LOG"))"; }

start_probe_session() {
  PROBE_NAME=$1
  mkdir -p "$TMP/fb"
  start_xvfb "$2" -fbdir "$TMP/fb"
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  sleep 1
  ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 "$BIN" >"$LOG" 2>"$TMP/probe.err" &
  APP_PID=$!
  WIN=$(wait_for_window "$3" 20)
  [ -n "$WIN" ] || fail "no probe window"
  until_ok grep -q '^ready' "$LOG" || fail "the probe did not start"
  xdotool windowactivate --sync "$WIN" 2>/dev/null
  sleep 0.5
}

end_probe_session() {
  xdotool key --window "$WIN" Escape
  for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP_PID" 2>/dev/null && fail "the probe did not end on Escape"
  APP_PID=
}
