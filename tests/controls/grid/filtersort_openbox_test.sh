#!/usr/bin/env bash
# The grid's filter drop-down and sorting by a header click under Xvfb with
# openbox, with xdotool's real pointer: the filter button of the City
# column opens the list of its values; choosing Oslo leaves the two Oslo
# rows, the empty value the one empty row, (All) every row; then two clicks
# on the Count header sort it up and down, by number. Each step is read
# back from the probe's log. The screens are saved in the working folder as
# filtersort_list.png, filtersort_oslo.png, filtersort_up.png and
# filtersort_down.png. Skips (77) without the tools.
# Usage: filtersort_openbox_test.sh FILTERSORT_PROBE
set -u
BIN=$1
. "$(dirname "$0")/../../support/xvfb.sh"
. "$(dirname "$0")/../../support/probe_session.sh"
need_tools Xvfb openbox xdotool python3
kill_on_exit APP_PID WM_PID
# A click at a point of the window's client area, well apart from the last
# one so that no two make a double click.
click() {
  sleep 0.6
  xdotool mousemove --window "$WIN" "$1" "$2"
  sleep 0.1
  xdotool click 1
}
# Header cell C's rectangle: "X Y R B".
cell() { awk -v c="$1" '$1 == "cell" && $2 == c { print $3, $4, $5, $6 }' "$LOG"; }
# Opens the list of header cell C by its filter button and checks its items.
open_list() {
  local n
  n=$(grep -c '^list ' "$LOG")
  set -- $(cell "$1") "$2"
  click $(($3 - 10)) $(($2 + 10))
  until_ok test "$(grep -c '^list ' "$LOG")" -gt "$n" || fail "the filter button opened no list"
  read -r _ LX LY LH ITEMS < <(grep '^list ' "$LOG" | tail -1)
  [ "$ITEMS" = "$5" ] || fail "the list shows '$ITEMS', not '$5'"
}
# Chooses item I of the open list.
choose() { click $((LX + 20)) $((LY + LH * $1 + LH / 2)); }

start_probe_session filtersort 560x420x24 '^LorvindFilterProbe'

ALL='(All)||Bergen|New York|Oslo|Trondheim'
open_list 1 "$ALL"
shot "$PWD/filtersort_list.png"
choose 4
expect "filter Oslo|Oslo"
shot "$PWD/filtersort_oslo.png"
open_list 1 "$ALL"
choose 1
expect "filter "
open_list 1 "$ALL"
choose 0
expect "filter Oslo|Bergen|Oslo|New York||bergen|Trondheim"

# The Count header, away from its filter button.
set -- $(cell 2)
click $((($1 + $3) / 2 - 20)) $((($2 + $4) / 2))
expect "sort 2 up 1|3|5|7|12|25|40"
xdotool mousemove --window "$WIN" 400 250   # off the sort arrow for the screen
shot "$PWD/filtersort_up.png"
click $((($1 + $3) / 2 - 20)) $((($2 + $4) / 2))
expect "sort 2 down 40|25|12|7|5|3|1"
xdotool mousemove --window "$WIN" 400 250
shot "$PWD/filtersort_down.png"

end_probe_session
echo "filter drop-down and header sort under openbox: ok"
