#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 240 frames at 320 x 180 with the input
# script that opens the demo trader, buys one item by holding the buy button and closes the
# menu: the run exits 0, logs the push of the menu state and the purchase notification, and
# writes a PNG at frame 130 (the trader's grid and details on screen) and at the end. A second
# run without the trader's event never opens the menu, and its picture at frame 130 differs.
# Runs in a temporary copy of data/. Usage: VTIngameMenuTraderRun.sh <vantrel> <input script>
set -u
run() {
  output=$("$1" --headless --gamemode UIDemo --frames "$5" --size 320x180 --input-script "$2" --screenshot-at "130:$3" \
    --screenshot "$4" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "vantrel exited with $status"
    exit 1
  fi
  for picture in "$3" "$4"; do
    if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
      echo "no PNG screenshot was written to $picture"
      exit 1
    fi
  done
}
expect() {
  if ! printf '%s\n' "$output" | grep -q "$1"; then
    printf '%s\n' "$output" | grep -i "game state\|notification\|menu\|error" | tail -n 20
    echo "the log lacks: $1"
    exit 1
  fi
}
run "$1" "$2" menu_open.png menu_closed.png 240
expect "Pushing game state 'NextUI'"
expect "Notification: Item bought"
if [ "$(printf '%s\n' "$output" | grep -c "Notification: Item bought")" -ne 1 ]; then
  echo "the hold bought more or less than one item"
  exit 1
fi
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  printf '%s\n' "$output" | grep -A1 "ASSERTION FAILED" | head -n 10
  echo "the run hit a failed assertion"
  exit 1
fi
if cmp -s menu_open.png menu_closed.png; then
  echo "closing the menu changed nothing on screen"
  exit 1
fi
grep -v "demo_trader" "$2" > trader_silent.input
run "$1" trader_silent.input silent_130.png silent_end.png 140
if printf '%s\n' "$output" | grep -q "Pushing game state 'NextUI'"; then
  echo "the menu opened without the trader's event"
  exit 1
fi
if cmp -s menu_open.png silent_130.png; then
  echo "the trade screen changed nothing on screen"
  exit 1
fi
