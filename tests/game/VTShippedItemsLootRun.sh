#!/bin/sh
# Runs the game headless in the game mode "Finishers" for 497 frames at 160 x 90 with the input
# script in which the player kills the finishable demo enemy, takes the loot it drops through
# the loot's interaction, compares and equips the blade from its loot plate, then holds the
# supply case's interaction until it gives a construction plan: the run exits 0 and fails no
# assertion; the enemy dies once and its loot is taken once, with its three items: the blade
# (its plate, "Weapon found", up four frames after the comparison began), the broken arm part as
# three arm platings of the loot's tier 3 and two field stims, the one item of their exclusive
# group (no battery); the blade is announced as equipped once; the supply case's hold completes
# once (its event 0xADE28624) and gives one item, whose plate shows the bracer blueprint at the
# end. At 640 x 360 the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsLootRun.sh <vantrel> <loot input script>
set -u
log_context="loot\|pick\|notification\|EventDied\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode Finishers --frames 497 --size 160x90 --input-script "$2" \
  --shape-report-at 394:plate.txt --shape-report after_hold.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_once "event EventDied on char_demo_finishable" "the enemy did not die once"
expect_once "The player takes 3 items of the loot at 'obj_loot'" "the dropped loot was not taken once with its three items"
expect_once "Notification: Received .*3x</fx> Arm plating (tier 3) (3)$" "the broken arm part did not come as three arm platings of tier 3"
expect_once "Notification: Received .*2x</fx> Field stim (2)$" "the two field stims were not announced once"
expect_absent "Notification: Received .*Battery" "both items of the exclusive group were dropped"
# The report's lines begin with the parent and the shape's name, then its kind and its text.
grep -q '/hud_item_banner_title title "Weapon found"$' plate.txt || fail "the blade's loot plate is not up while it is compared"
grep -q '/hud_item_banner_text text "Demo blade"$' plate.txt || fail "the loot plate does not show the blade"
expect_once "Notification: Demo blade$" "equipping the blade from its plate was not announced once"
expect_once "event 0xADE28624 on finisher_supply_case" "the supply case's hold did not complete once"
expect_once "The player picks up 1 items at 'finisher_supply_case'" "the supply case did not give its item once"
grep -q '/hud_item_banner_title title "Construction plan found"$' after_hold.txt || fail "no construction plan's plate is up after the hold"
grep -q '/hud_item_banner_text text "Bracer blueprint"$' after_hold.txt || fail "the plate does not show the bracer blueprint"
expect_shown_texts plate.txt after_hold.txt
expect_no_missing_image
expect_alike after_hold.txt "$1" --headless --gamemode Finishers --frames 497 --input-script "$2"
exit 0
