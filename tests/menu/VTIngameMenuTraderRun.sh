#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 188 frames at 320 x 180 with the input
# script that opens the demo trader, buys one item by holding the buy button and closes the
# menu: the run exits 0, logs the push of the menu state and the purchase notification, and
# writes a PNG at frame 83 (the trader's grid and details on screen) and at the end. A second
# run without the interact key never opens the menu, and its picture at frame 83 differs.
# Runs in a temporary copy of data/. Usage: VTIngameMenuTraderRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_vantrel "$1" 320x180 188 "$2" 83:menu_open.png menu_closed.png
expect "Pushing game state 'NextUI'"
expect_once "Notification: Item bought" "the hold bought more or less than one item"
expect_no_assertion
expect_pictures_differ menu_open.png menu_closed.png "closing the menu changed nothing on screen"
grep -v " key_e " "$2" > trader_silent.input
run_vantrel "$1" 320x180 84 trader_silent.input 83:silent_83.png silent_end.png
expect_absent "Pushing game state 'NextUI'" "the menu opened without the interact key"
expect_pictures_differ menu_open.png silent_83.png "the trade screen changed nothing on screen"
