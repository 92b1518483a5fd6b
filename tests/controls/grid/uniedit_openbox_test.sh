#!/usr/bin/env bash
# The Unicode edit under Xvfb with openbox: "Ελληνικά" and "日本" pasted with
# xclip and Ctrl+V, "é" typed as a dead acute and e through the input
# context, then the same keys in the 8-bit edit beside it, which takes the é
# and a "?" for each pasted letter 1252 lacks. The screen is saved as
# uniedit_openbox.png in the working folder. Skips (77) without the tools.
# Usage: uniedit_openbox_test.sh UNIEDIT_PROBE
set -u
BIN=$1
. "$(dirname "$0")/../../support/xvfb.sh"
. "$(dirname "$0")/../../support/probe_session.sh"
need_tools Xvfb openbox xdotool xclip python3
kill_on_exit APP_PID WM_PID
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
last_is() { [ "$(grep "^$1 " "$LOG" | tail -1)" = "$1 $(hex "$2")" ]; }
expect() { until_ok last_is "$1" "$2" || fail "$1 is not '$2' (last: $(grep "^$1 " "$LOG" | tail -1))"; }
put_clip() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; sleep 0.3; }
keys() { xdotool key --delay 80 "$@"; sleep 0.4; }

# The input context composes dead keys in a UTF-8 locale.
LC_ALL=C.UTF-8 start_probe_session uniedit 800x600x24 '^LorvindUniProbe'

put_clip "Ελληνικά "
keys ctrl+v
expect uni "Ελληνικά "
put_clip "日本"
keys ctrl+v
expect uni "Ελληνικά 日本"
keys space dead_acute e
expect uni "Ελληνικά 日本 é"
shot "$PWD/uniedit_openbox.png"

keys Tab
put_clip "Ελληνικά 日本"
keys ctrl+v
expect ansi "???????? ??"
keys dead_acute e
expect ansi "???????? ??é"

end_probe_session
echo "Unicode edit under openbox: ok"
