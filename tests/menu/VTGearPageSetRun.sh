#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 252 frames at 320 x 180 with the input
# script that opens the character menu on the gear page and puts on three pieces of the demo
# armour set, one slot after the other, from the item grid: the run exits 0, logs the push of
# the menu state and the half-set bonus notification once, and its last picture (the gear
# page's overview with the paperdoll, the cursor on the body's slot box) differs from the one
# taken before the menu opened, shows the menu character between the slot boxes and the body
# slot's line running to it, and the icon in that slot box plays its hover effect, whose sparks
# move over it while the cursor rests (the picture check, over the run's pick report and a
# picture from the cursor's rest). The same script at 640 x 360 (its cursor places are in a
# fixed reference space) announces the bonus once as well and ends with the same shapes.
# Runs in a temporary copy of data/. Usage: VTGearPageSetRun.sh <vantrel> <input script> <picture check>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_vantrel "$1" 320x180 252 "$2" 9:before.png gear_page.png --pick-report picks.txt --shape-report shapes_320x180.txt \
  --screenshot-at 237:resting.png
expect "Pushing game state 'NextUI'"
expect_once "Notification: Set bonus" "the half-set bonus was announced more or less than once"
expect_no_assertion
expect_pictures_differ before.png gear_page.png "the gear page changed nothing on screen"
"$3" gear_page.png picks.txt resting.png || exit 1

if [ ! -s shapes_320x180.txt ]; then
  echo "the gear page script ended with no shape shown"
  exit 1
fi
expect_alike shapes_320x180.txt "$1" --headless --gamemode UIDemo --frames 252 --input-script "$2"
# Every text the run showed is in the string tables.
expect_shown_texts shapes_320x180.txt shapes_320x180.txt.640x360
