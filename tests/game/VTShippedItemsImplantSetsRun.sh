#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 222 frames at 160 x 90 with the input
# script that equips an implant on the implants page and switches the equipment set forth and
# back with the implants page's set actions: the implant fills the first slot (the slot shows its
# background, the grid one implant fewer), the second set leaves the slot empty and the implant
# back in the grid, and the first set puts it on again. At 640 x 360 the run ends alike.
# Runs in a temporary copy of data/. Usage: VTShippedItemsImplantSetsRun.sh <vantrel> <implant sets input script>
set -u
log_context="game state\|implant\|equipment\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 222 --size 160x90 --input-script "$2" \
  --shape-report-at 117:equipped_shapes.txt --shape-report-at 167:second_set_shapes.txt --shape-report first_set_shapes.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_once "Pushing game state 'NextUI'" "the character menu opened more than once"
# slot <report>: what the first implant slot (0x0A626A5F below ImplantSlotsRoot 0x43AE7EBF)
# shows: its background img_bg when it holds an implant, its empty mark 0x905F75E1 when not.
slot() {
  if grep -q "^0x0A626A5F/img_bg " "$1"; then echo implant
  elif grep -q "^0x0A626A5F/0x905F75E1 " "$1"; then echo empty
  else echo missing; fi
}
# The grid's cells that show an item icon (an equipped implant leaves the grid).
icons() { grep -c "^col_[0-9]/img_fg " "$1"; }
grep -q "^0x43AE7EBF/0x0A626A5F " equipped_shapes.txt || fail "the implants page is not on screen"
[ "$(slot equipped_shapes.txt)" = implant ] || fail "the equipped implant is not in the first slot"
[ "$(icons equipped_shapes.txt)" -eq 2 ] || fail "the grid shows $(icons equipped_shapes.txt) implants after one of three was equipped"
[ "$(slot second_set_shapes.txt)" = empty ] || fail "the second equipment set does not leave the first slot empty"
[ "$(icons second_set_shapes.txt)" -eq 3 ] || fail "the second equipment set left an implant equipped"
[ "$(slot first_set_shapes.txt)" = implant ] || fail "switching back to the first set did not put its implant on again"
[ "$(icons first_set_shapes.txt)" -eq 2 ] || fail "the first set does not hold exactly its one implant"
expect_shown_texts equipped_shapes.txt second_set_shapes.txt first_set_shapes.txt
expect_no_missing_image
expect_alike first_set_shapes.txt "$1" --headless --gamemode UIDemo --frames 222 --input-script "$2"
exit 0
