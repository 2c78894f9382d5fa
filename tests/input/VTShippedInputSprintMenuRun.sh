#!/bin/sh
# sprint_then_menu_pad.input in the game mode "UIDemo", headless at 160 x 90 for 232 frames: the
# player sprints on the pad from frame 122 to 140. The combat report says the movement stops
# turning him with the stick (turn smoothing 0.3) a fifth of a second into the sprint, 0.1 s
# (6 frames) before the sprint's end turns it on again, and once each. Then the pad's start
# button pushes the pause menu once, whose main page the last frame's shape report lists.
# Runs in a temporary copy of data/. Usage: VTShippedInputSprintMenuRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|menu"
run_vantrel "$1" 160x90 232 "$2" 120:before_sprint.png menu.png --combat-report combat.txt --shape-report menu.txt
expect_no_assertion
[ "$(grep -c '^turn [0-9]* char_hero off ' combat.txt)" -eq 1 ] || fail "the sprint did not stop the stick's turning once: $(grep '^turn' combat.txt)"
[ "$(grep -c '^turn [0-9]* char_hero on ' combat.txt)" -eq 1 ] || fail "the sprint's end did not give the stick its turning back once: $(grep '^turn' combat.txt)"
off=$(sed -n 's/^turn \([0-9]*\) char_hero off \(.*\)$/\1 \2/p' combat.txt)
on=$(sed -n 's/^turn \([0-9]*\) char_hero on .*$/\1/p' combat.txt)
[ "${off#* }" = "0.30" ] || fail "the turn change set the turn smoothing to ${off#* }, not 0.30"
# The button is held 18 frames (0.3 s at 60 frames a second): the change at 0.2 s comes 6 frames
# before the end.
[ $((on - ${off%% *})) -eq 6 ] || fail "the turn change came at frame ${off%% *}, the sprint ended at frame $on"
expect_once "Pushing game state 'Menu'" "the pad's start button did not push the menu once"
for entry in "continue_game" "options" "exit_game"; do
  grep -q "^menu_main_ingame_entries/[^ ]* $entry " menu.txt || fail "the pause menu's main page lacks its entry '$entry'"
done
expect_shown_texts menu.txt
exit 0
