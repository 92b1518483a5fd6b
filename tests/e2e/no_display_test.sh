#!/usr/bin/env bash
# Without a desktop, or with one named that does not answer, the tool says so
# in Dutch, on its error output, and ends with a failure code before it makes
# any window.
# Usage: no_display_test.sh LORVIND_BINARY
set -u
OUT=$(env -u DISPLAY "$1" 2>&1 >/dev/null)
RC=$?
[ "$RC" -ne 0 ] || { echo "FAIL: exit code 0"; exit 1; }
case "$OUT" in
  *"Lorvind heeft een bureaublad nodig"*"DISPLAY is niet gezet"*) echo ok ;;
  *) echo "FAIL: said '$OUT'"; exit 1 ;;
esac
# A display number no server listens on.
OUT=$(env DISPLAY=:4711 "$1" 2>&1 >/dev/null)
RC=$?
[ "$RC" -ne 0 ] || { echo "FAIL: exit code 0 with an unreachable display"; exit 1; }
case "$OUT" in
  *"Lorvind heeft een bureaublad nodig"*"':4711' (DISPLAY) is niet bereikbaar"*) echo ok ;;
  *) echo "FAIL: said '$OUT'"; exit 1 ;;
esac
