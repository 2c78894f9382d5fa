#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 264 frames at 160 x 90 with the input
# script that picks up the medic case's implants, equips the injector implant from its banner,
# charges its quick slot and uses it: the run exits 0, the implant is announced as equipped once
# and the charge once, the HUD's keyboard slot 1 shows one injection at frame 214, and at frame
# 226 the slot's burst plays and the count plate is gone (the injection is spent), as it stays
# at the end. The injection's skill cools down for half a second: at frame 226 the HUD's
# cool-down row shows its icon in the first place and the used slot its cool-down mark; by the
# end the cool-down is over: the row is empty again and the mark gone. The notifications without an item icon draw the shipped default icon. At 640 x 360
# the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsInjectableRun.sh <vantrel> <injectable input script>
set -u
log_context="pick\|notification\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 264 --size 160x90 --input-script "$2" \
  --shape-report-at 214:charged.txt --shape-report-at 226:used.txt --shape-report after_use.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_no_missing_image
expect_once "The player picks up 2 items at 'demo_medic_case'" "the medic case's implants were not picked up once"
expect_once "Notification: Injector implant$" "equipping the offered implant was not announced once"
expect_once "Notification: Injectable charged$" "charging the quick slot was not announced once"
# The report's lines begin with the parent and the shape's name, then its kind and its text.
grep -q '^hud_injectable_1_plate/hud_injectable_1_count - "1" ' charged.txt ||
  fail "the charged quick slot does not show one injection"
grep -q "^hud_injectable_1_burst_holder/hud_injectable_1_burst " used.txt || fail "using the quick slot plays no burst"
for report in used.txt after_use.txt; do
  grep -q "^hud_injectable_1_slot/hud_injectable_1_icon " "$report" || fail "the used quick slot is gone from the HUD in $report"
  grep -q "hud_injectable_1_count" "$report" && fail "the used quick slot still shows an injection in $report"
done
grep -q "^0xDFE952BD/hud_cooldown_0[ 	]" used.txt || fail "the running cool-down of the injection shows no entry in the HUD's row"
grep -q "^hud_cooldown_0/hud_cooldown_0_icon[ 	]" used.txt || fail "the cool-down's entry shows no icon"
grep -q "^0xDFE952BD/hud_cooldown_1[ 	]" used.txt && fail "the cool-down row shows more than the injection's entry"
grep -q "^hud_injectable_1_slot/hud_injectable_1_cooldown[ 	]" used.txt || fail "the used quick slot shows no cool-down mark"
grep -q "^0xDFE952BD/hud_cooldown_0[ 	]" after_use.txt && fail "the ended cool-down still shows its entry at the end"
grep -q "^hud_injectable_1_slot/hud_injectable_1_cooldown[ 	]" after_use.txt && fail "the ended cool-down still marks the slot at the end"
expect_alike after_use.txt "$1" --headless --gamemode UIDemo --frames 264 --input-script "$2"
exit 0
