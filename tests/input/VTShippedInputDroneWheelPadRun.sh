#!/bin/sh
# drone_wheel_pad.input in the game mode "UIDemo", headless at 160 x 90 for 110 frames: with the
# drone case taken over and the pad in use, no drone wheel shows before the pad's drone button is
# held (frame 68); held, the button opens the drone slot's wheel over the four modules the player
# holds, naming the slot's basic module (frame 100).
# Runs in a temporary copy of data/. Usage: VTShippedInputDroneWheelPadRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="drone\|error"
run_program "$1" --headless --gamemode UIDemo --frames 110 --size 160x90 --input-script "$2" \
  --shape-report-at 68:wheel_before.txt --shape-report-at 100:wheel_open.txt
expect_no_assertion
expect_absent "\[3\]: " "the run logged an error"
expect_once "The player's drone is handed over to char_hero$" "the drone case did not hand the drone over once"
grep -q "^hud_drone_wheel/" wheel_before.txt && fail "a drone wheel shows before the pad's drone button is held"
for entry in 00 01 02 03; do
  grep -q "^hud_drone_wheel/hud_drone_wheel_entry_$entry " wheel_open.txt ||
    fail "the pad's held drone button did not open the wheel with entry $entry: $(grep '^hud_drone_wheel/' wheel_open.txt)"
done
grep -q "^hud_drone_wheel/hud_drone_wheel_entry_04 " wheel_open.txt && fail "the drone wheel shows more than the four modules"
grep -q '^hud_drone_wheel/hud_drone_wheel_label txt "Drone module: basic" ' wheel_open.txt ||
  fail "the open drone wheel does not name the slot's basic module"
exit 0
