#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 300 frames at 320 x 180 with the input
# script that opens the character menu on the gear page and puts on three pieces of the demo
# armour set, one slot after the other, from the item grid: the run exits 0, logs the push of
# the menu state and the half-set bonus notification once, and its last picture (the gear
# page's overview with the paperdoll, the cursor on the body's slot box) differs from the one
# taken before the menu opened, shows the menu character between the slot boxes and the body
# slot's line running to it (the picture check, over the run's pick report).
# Runs in a temporary copy of data/. Usage: VTGearPageSetRun.sh <vantrel> <input script> <picture check>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_vantrel "$1" 320x180 300 "$2" 15:before.png gear_page.png --pick-report picks.txt
expect "Pushing game state 'NextUI'"
expect_once "Notification: Set bonus" "the half-set bonus was announced more or less than once"
expect_no_assertion
expect_pictures_differ before.png gear_page.png "the gear page changed nothing on screen"
"$3" gear_page.png picks.txt || exit 1
