#!/bin/sh
# block_prompt_blocked.input in the game mode "UIDemo", headless at 160 x 90 for 398 frames: the
# demo enemy's riposte brings up its block prompt (kind 3, the blow from the left), the player
# holds the block through it, and the blow lands on the block: the player loses no health, and
# at that frame the combat rules turn the prompt's arrow yellow, the colour of a blocked blow (the
# marked prompt's run shows the red of one that struck home).
# Runs in a temporary copy of data/. Usage: VTShippedInputBlockPromptBlockedRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|implant"
run_program "$1" --headless --gamemode UIDemo --frames 398 --size 160x90 --input-script "$2" --combat-report blocked_combat.txt
expect_no_assertion
. "$(dirname "$0")/VTRipostePrompt.sh"
report() { riposte_fail blocked_combat.txt "$1"; }
shown=$(riposte_prompt_frame blocked_combat.txt)
[ -n "$shown" ] || report "the riposte's block prompt was not shown"
blocked=$(riposte_blow_frame blocked_combat.txt "$shown" 0)
[ -n "$blocked" ] || report "the riposte's blow did not land on the player's block while its prompt showed"
riposte_prompt_marked blocked_combat.txt "$blocked" "1.00 1.00 0.00" ||
  report "the prompt's arrow did not turn yellow as the blow landed on the block"
exit 0
