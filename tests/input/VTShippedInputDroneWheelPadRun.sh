#!/bin/sh
# drone_wheel_pad.input in the game mode "UIDemo", headless at 160 x 90 for 352 frames: with the
# drone case taken over, the action-driven state back from the character menu with several
# favourite drone modules and the pad in use, the drone wheel's tutorial is on screen at frame
# 300 and no drone wheel shows; the pad's drone button held opens the drone slot's wheel over the
# four modules the player holds, naming the slot's basic module (frame 326), which answers the
# tutorial: it is gone at the last frame, though a tutorial stays ten seconds unanswered.
# Runs in a temporary copy of data/. Usage: VTShippedInputDroneWheelPadRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="drone\|tutorial\|error"
run_program "$1" --headless --gamemode UIDemo --frames 352 --size 160x90 --input-script "$2" \
  --shape-report-at 300:wheel_tutorial.txt --shape-report-at 326:wheel_open.txt --shape-report wheel_end.txt
expect_no_assertion
expect_absent "\[3\]: " "the run logged an error"
expect_once "The player's drone is handed over to char_hero$" "the drone case did not hand the drone over once"
tutorial='^hud_panel_tutorial/hud_tutorial_txt_content - "Hold the drone button to choose another drone module on its wheel." '
grep -q "$tutorial" wheel_tutorial.txt || fail "the drone wheel's tutorial is not on screen before the wheel opens"
grep -q "^hud_drone_wheel/" wheel_tutorial.txt && fail "a drone wheel shows before the pad's drone button is held"
for entry in 00 01 02 03; do
  grep -q "^hud_drone_wheel/hud_drone_wheel_entry_$entry " wheel_open.txt ||
    fail "the pad's held drone button did not open the wheel with entry $entry: $(grep '^hud_drone_wheel/' wheel_open.txt)"
done
grep -q "^hud_drone_wheel/hud_drone_wheel_entry_04 " wheel_open.txt && fail "the drone wheel shows more than the four modules"
grep -q '^hud_drone_wheel/hud_drone_wheel_label txt "Drone module: basic" ' wheel_open.txt ||
  fail "the open drone wheel does not name the slot's basic module"
grep -q "^hud_panel_tutorial/" wheel_end.txt && fail "opening the wheel did not answer its tutorial: $(grep '^hud_panel_tutorial/' wheel_end.txt)"
expect_shown_texts wheel_tutorial.txt wheel_open.txt wheel_end.txt
exit 0
