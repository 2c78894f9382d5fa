#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 77 frames at 160 x 90 with the input
# script that picks up the items lying at the hinted crate twice: the run exits 0, the player
# picks the three items up once, and each is announced once with what the player now holds, its
# notification's tier background drawn from the shipped image sets.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsPickupRun.sh <vantrel> <pickup input script>
set -u
log_context="pick\|notification\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 77 --size 160x90 --input-script "$2" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ "$(printf '%s\n' "$output" | grep -c "The player picks up 3 items at 'demo_hinted_crate'")" -eq 1 ] ||
  fail "the crate's items were not picked up exactly once"
# One announcement per item: "Received <count>x <name> (<held>)", the count in an effect tag.
for item in "1x</fx> Drone kit case (1)" "2x</fx> Field stim (2)" "1x</fx> Battery pack (1)"; do
  [ "$(printf '%s\n' "$output" | grep -c "Notification: Received .*$item")" -eq 1 ] || fail "no single announcement of '$item'"
done
[ "$(printf '%s\n' "$output" | grep -c "Notification: Received")" -eq 3 ] || fail "more items were announced than were picked up"
expect_no_missing_image
exit 0
