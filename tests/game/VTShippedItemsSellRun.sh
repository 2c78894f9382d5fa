#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 188 frames at 320 x 180 with the input
# script that opens the demo trader, switches to the sell page with the mouse and holds the sell
# button on a demo set bracer: the run exits 0, the menu state is pushed, and the sale is
# announced once with the tech scrap it brought; nothing is bought. At 640 x 360 the run ends alike.
# Runs in a temporary copy of data/. Usage: VTShippedItemsSellRun.sh <vantrel> <sell input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 188 --size 320x180 --input-script "$2" --shape-report sold_shapes.txt 2>&1)
status=$?
fail() {
  printf '%s\n' "$output" | grep -i "game state\|notification\|error" | tail -n 20
  echo "$1"
  exit 1
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
printf '%s\n' "$output" | grep -q "Pushing game state 'NextUI'" || fail "the trade screen did not open"
[ "$(printf '%s\n' "$output" | grep -c "Notification: .* + [0-9.,]*</fx> Tech scrap")" -eq 1 ] ||
  fail "the hold did not sell exactly one item for tech scrap"
printf '%s\n' "$output" | grep -q "Notification: Item bought" && fail "the sell page bought an item"
expect_alike sold_shapes.txt "$1" --headless --gamemode UIDemo --frames 188 --input-script "$2"
exit 0
