#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 182 frames at 160 x 90 with the input
# script that puts a demo arm piece on the right arm from the gear page's item grid and then
# opens the grid on the left arm's filter: the run exits 0 without a failed assertion, and the
# picture check finds the worn piece's cell dimmed under the left arm's filter (its icon at
# half alpha beside the same piece unworn) but not under the right arm's. The script plays alike
# at 640 x 360.
# Runs in a temporary copy of data/. Usage: VTGearPageOtherArmRun.sh <vantrel> <input script> <picture check>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_vantrel "$1" 160x90 182 "$2" 118:right_arm.png left_arm.png --shape-report left_arm.txt
expect "Pushing game state 'NextUI'"
expect_no_assertion
"$3" right_arm.png left_arm.png || exit 1
expect_alike left_arm.txt "$1" --headless --gamemode UIDemo --frames 182 --input-script "$2"
