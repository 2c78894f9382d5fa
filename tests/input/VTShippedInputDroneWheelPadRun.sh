#!/bin/sh
# drone_wheel_pad.input in the game mode "UIDemo", headless at 160 x 90 for 372 frames. On the
# character menu's inventory page the drone's ammunition under the cursor shows its details
# (frame 118), and the consume press on it is refused: the page says the item cannot be consumed
# and keeps it (frame 130). Back in the action-driven state with several favourite drone modules
# and the pad in use, the drone wheel's tutorial is on screen at frame 324 and no drone wheel
# shows; the pad's drone button held opens the drone slot's wheel over the four modules the
# player holds, naming the slot's basic module (frame 348), which answers the tutorial: it is
# gone at the last frame, though a tutorial stays ten seconds unanswered.
# Runs in a temporary copy of data/. Usage: VTShippedInputDroneWheelPadRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="drone\|tutorial\|notification\|error"
run_program "$1" --headless --gamemode UIDemo --frames 372 --size 160x90 --input-script "$2" \
  --shape-report-at 118:ammo_hovered.txt --shape-report-at 130:ammo_refused.txt \
  --shape-report-at 324:wheel_tutorial.txt --shape-report-at 348:wheel_open.txt --shape-report wheel_end.txt
expect_no_assertion
expect_absent "\[3\]: " "the run logged an error"
expect_once "The player's drone is handed over to char_hero$" "the drone case did not hand the drone over once"
# The inventory page's refusal: the notice, and the ammunition still on its cell with its count.
grep -q '^shape_header/0x845959AA - "Drone ammunition" ' ammo_hovered.txt ||
  fail "the cursor does not rest on the drone's ammunition on the inventory page"
expect_once "Notification: This item cannot be consumed$" "the consume press on the drone's ammunition was not refused once"
expect_absent "Tech scrap$" "the refused ammunition was turned into tech scrap"
grep -q '^col_0/0x9387F8B5 - "20" ' ammo_refused.txt ||
  fail "the refused ammunition's cell does not keep its 20: $(grep '0x9387F8B5' ammo_refused.txt)"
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
expect_shown_texts ammo_hovered.txt ammo_refused.txt wheel_tutorial.txt wheel_open.txt wheel_end.txt
exit 0
