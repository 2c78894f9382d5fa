#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 364 frames at 160 x 90 with the input
# script that equips both implants of the medic case, charges keyboard quick slot 1 and opens
# its wheel: the run exits 0; at frame 309 the wheel shows both injectables with the slot's
# charged injector implant named and counted; the stick chooses the stamina injector, which is
# announced as equipped once, named by the wheel at frame 322 and, once the slot's key has closed
# the wheel (frame 336), sits in the slot, whose count plate is gone (the stamina injector holds
# no injection). The pad is pulled out at frame
# 344: the in-game menu opens once and is on screen at the end. At 640 x 360 the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsInjectableWheelRun.sh <vantrel> <injectable wheel input script>
set -u
log_context="wheel\|notification\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 364 --size 160x90 --input-script "$2" \
  --shape-report-at 309:wheel_open.txt --shape-report-at 322:wheel_chosen.txt --shape-report-at 336:slot_chosen.txt \
  --shape-report wheel_end.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_absent "wheel's shape is missing" "the HUD has no injectable wheel"
expect_once "Notification: Injector implant$" "equipping the injector implant was not announced once"
expect_once "Notification: Stamina injector$" "equipping the stamina injector was not announced once"
expect_once "EQUIPPED</fx> - Stamina injector$" "choosing the stamina injector on the wheel was not announced once"
# The report's lines begin with the parent and the shape's name, then its logical name and its text.
for entry in 00 01; do
  grep -q "^0x754E1F67/hud_injectable_wheel_entry_$entry " wheel_open.txt || fail "the open wheel lacks entry $entry"
done
grep -q "^0x754E1F67/hud_injectable_wheel_entry_02 " wheel_open.txt && fail "the wheel shows more than the two injectables"
grep -q '^0x754E1F67/hud_injectable_wheel_label txt "Injector implant" ' wheel_open.txt ||
  fail "the open wheel does not name the slot's injector implant"
grep -q '^hud_injectable_wheel_label/hud_injectable_wheel_label_count - "1" ' wheel_open.txt ||
  fail "the open wheel does not count the slot's one injection"
grep -q '^0x754E1F67/hud_injectable_wheel_label txt "Stamina injector" ' wheel_chosen.txt ||
  fail "the wheel does not name the chosen stamina injector"
# The keyboard's quick slots show once the keyboard is in use again, the wheel closed by its key.
grep -q "^hud_injectable_1_slot/hud_injectable_1_icon " slot_chosen.txt || fail "quick slot 1 is gone from the HUD"
grep -q "hud_injectable_1_count" slot_chosen.txt && fail "quick slot 1 still counts the injector implant's injection"
expect_once "Pushing game state 'Menu'" "pulling the pad out did not open the in-game menu once"
grep -q "^sheet_game_menu/game_menu_container " wheel_end.txt || fail "the in-game menu is not on screen after the pad was pulled out"
expect_alike wheel_end.txt "$1" --headless --gamemode UIDemo --frames 364 --input-script "$2"
exit 0
