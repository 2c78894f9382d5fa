#!/bin/sh
# Runs the game headless in the game mode "Finishers" for 558 frames at 160 x 90 with the input
# script in which the player takes the drone with its strike module, kills the finishable demo
# enemy, takes the loot it drops through the loot's interaction, compares and equips the blade
# from its loot plate, then holds the supply case's interaction until it gives a construction
# plan, and at last has the drone strike the severable demo enemy on its aimed right arm: the run
# exits 0 and fails no assertion; the enemy dies once and its loot is taken once, with its three
# items: the blade (its plate, "Weapon found", up four frames after the comparison began), the
# broken arm part as three arm platings of the loot's tier 3 and two field stims, the one item of
# their exclusive group (no battery); the blade is announced as equipped once; the supply case's
# hold completes once (its event 0xADE28624) and gives one item, whose plate shows the bracer
# blueprint at the end. The drone's blow strikes the severable enemy's right arm, kills it and
# cuts the arm off once (event 0x199BCD2B); the cut-off arm leaves its loot where it lies, which
# the player takes once after walking up to it: the arm's own loot type's field stim, its broken
# armour piece as one arm plating of the enemy's level 3, the blade its arm held as weapon parts
# of tier 3 (the player owns one), and drone ammunition, which the active drone adds (one or two).
# At 640 x 360 the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsLootRun.sh <vantrel> <loot input script>
set -u
log_context="loot\|pick\|notification\|EventDied\|0x199BCD2B\|drone\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode Finishers --frames 558 --size 160x90 --input-script "$2" \
  --shape-report-at 407:plate.txt --shape-report after_hold.txt --combat-report loot_combat.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_once "event EventDied on char_demo_finishable" "the enemy did not die once"
expect_once "The player takes 3 items of the loot at 'obj_loot'" "the dropped loot was not taken once with its three items"
expect_once "Notification: Received .*3x</fx> Arm plating (tier 3) (3)$" "the broken arm part did not come as three arm platings of tier 3"
expect_once "Notification: Received .*2x</fx> Field stim (2)$" "the two field stims were not announced once"
expect_absent "Notification: Received .*Battery" "both items of the exclusive group were dropped"
# The report's lines begin with the parent and the shape's name, then its kind and its text.
grep -q '/hud_item_banner_title title "Weapon found" ' plate.txt || fail "the blade's loot plate is not up while it is compared"
grep -q '/hud_item_banner_text text "Demo blade" ' plate.txt || fail "the loot plate does not show the blade"
expect_once "Notification: Demo blade$" "equipping the blade from its plate was not announced once"
expect_once "event 0xADE28624 on finisher_supply_case" "the supply case's hold did not complete once"
expect_once "The player picks up 1 items at 'finisher_supply_case'" "the supply case did not give its item once"
grep -q '/hud_item_banner_title title "Construction plan found" ' after_hold.txt || fail "no construction plan's plate is up after the hold"
grep -q '/hud_item_banner_text text "Bracer blueprint" ' after_hold.txt || fail "the plate does not show the bracer blueprint"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health share> ..." and "part <frame>
# <attacker> <victim> <part> <flags>": the drone's blow takes all the severable enemy's health on
# its right arm (arm_r).
awk '$1 == "hit" && $3 == "char_drone_player" && $4 == "char_demo_severable" && $5 == "drone_demo_strike" && $7 <= -1.0 {
  found = 1 } END { exit !found }' loot_combat.txt || fail "the drone's blow did not take the severable enemy's health"
awk '$1 == "part" && $3 == "char_drone_player" && $4 == "char_demo_severable" && $5 == "arm_r" { found = 1 } END { exit !found }' \
  loot_combat.txt || fail "the drone's blow did not strike the aimed right arm"
expect_once "event 0x199BCD2B on char_demo_severable" "the drone's killing blow did not cut the arm off once"
expect_once "event EventDied on char_demo_severable" "the severable enemy did not die once"
# The cut-off arm's loot (the drop object 0x0E97CA29), taken once when the player stands by it.
expect_once "The player takes 4 items of the loot at '0x0E97CA29'" "the cut-off arm's loot was not taken once with its four items"
expect_once "Notification: Received .*1x</fx> Field stim (3)$" "the arm's own loot type did not give one field stim"
expect_once "Notification: Received .*1x</fx> Arm plating (tier 3) (4)$" "the arm's broken piece did not come as one arm plating of the enemy's level"
expect_once "Notification: Received .*1x</fx> Weapon parts (tier 3) (1)$" "the blade the arm held did not come as weapon parts"
expect_once "Notification: Received .*[12]x</fx> Drone ammunition ([12])$" "the active drone's ammunition was not added to the arm's loot"
expect_shown_texts plate.txt after_hold.txt
expect_no_missing_image
expect_alike after_hold.txt "$1" --headless --gamemode Finishers --frames 558 --input-script "$2" --combat-report loot_combat.txt
exit 0
