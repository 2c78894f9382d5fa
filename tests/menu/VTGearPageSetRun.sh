#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 300 frames at 320 x 180 with the input
# script that opens the character menu on the gear page and puts on three pieces of the demo
# armour set, one slot after the other, from the item grid: the run exits 0, logs the push of
# the menu state and the half-set bonus notification once, and its last picture (the gear
# page's overview with the paperdoll, the cursor on the body's slot box) differs from the one
# taken before the menu opened, shows the menu character between the slot boxes and the body
# slot's line running to it (the picture check, over the run's pick report).
# Runs in a temporary copy of data/. Usage: VTGearPageSetRun.sh <vantrel> <input script> <picture check>
set -u
output=$("$1" --headless --gamemode UIDemo --frames 300 --size 320x180 --input-script "$2" --screenshot-at "15:before.png" \
  --pick-report picks.txt --screenshot gear_page.png 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output" | tail -n 20
  echo "vantrel exited with $status"
  exit 1
fi
for picture in before.png gear_page.png; do
  if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
    echo "no PNG screenshot was written to $picture"
    exit 1
  fi
done
expect() {
  if ! printf '%s\n' "$output" | grep -q "$1"; then
    printf '%s\n' "$output" | grep -i "game state\|notification\|menu\|error" | tail -n 20
    echo "the log lacks: $1"
    exit 1
  fi
}
expect "Pushing game state 'NextUI'"
expect "Notification: Set bonus"
if [ "$(printf '%s\n' "$output" | grep -c "Notification: Set bonus")" -ne 1 ]; then
  echo "the half-set bonus was announced more or less than once"
  exit 1
fi
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  printf '%s\n' "$output" | grep -A1 "ASSERTION FAILED" | head -n 10
  echo "the run hit a failed assertion"
  exit 1
fi
if cmp -s before.png gear_page.png; then
  echo "the gear page changed nothing on screen"
  exit 1
fi
"$3" gear_page.png picks.txt || exit 1
