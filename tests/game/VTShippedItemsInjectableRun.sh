#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 240 frames at 160 x 90 with the input
# script that picks up the medic case's implants, equips the injector implant from its banner,
# charges its quick slot and uses it: the run exits 0, the implant is announced as equipped once
# and the charge once, the HUD's keyboard slot 1 shows one injection at frame 190, and at frame
# 202 the slot's burst plays and the count plate is gone (the injection is spent), as it stays
# at the end. The notifications without an item icon draw the shipped default icon. At 640 x 360
# the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsInjectableRun.sh <vantrel> <injectable input script>
set -u
log_context="pick\|notification\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 240 --size 160x90 --input-script "$2" \
  --shape-report-at 190:charged.txt --shape-report-at 202:used.txt --shape-report after_use.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_no_missing_image
expect_once "The player picks up 2 items at 'demo_medic_case'" "the medic case's implants were not picked up once"
expect_once "Notification: Injector implant$" "equipping the offered implant was not announced once"
expect_once "Notification: Injectable charged$" "charging the quick slot was not announced once"
# The report's lines begin with the parent and the shape's name, then its kind and its text.
grep -q '^hud_injectable_1_plate/hud_injectable_1_count - "1"$' charged.txt ||
  fail "the charged quick slot does not show one injection"
grep -q "^hud_injectable_1_burst_holder/hud_injectable_1_burst " used.txt || fail "using the quick slot plays no burst"
for report in used.txt after_use.txt; do
  grep -q "^hud_injectable_1_slot/hud_injectable_1_icon " "$report" || fail "the used quick slot is gone from the HUD in $report"
  grep -q "hud_injectable_1_count" "$report" && fail "the used quick slot still shows an injection in $report"
done
expect_alike after_use.txt "$1" --headless --gamemode UIDemo --frames 240 --input-script "$2"
exit 0
