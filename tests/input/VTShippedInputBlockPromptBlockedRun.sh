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
report() {
  grep "^prompt\|^hit\|^miss" blocked_combat.txt | tail -n 20
  echo "$1"
  exit 1
}
# "prompt-shown <frame> <attacker> <skill> <kind>", "hit <frame> <attacker> <victim> <skill>
# <outcome> <health change> ..." and "prompt-marked <frame> <attacker> <skill> <red> <green> <blue>".
shown=$(awk '$1 == "prompt-shown" && $3 == "demo_enemy" && $4 == "demo_enemy_riposte" && $5 == 3 { print $2; exit }' blocked_combat.txt)
[ -n "$shown" ] || report "the riposte's block prompt was not shown"
blocked=$(awk -v after="$shown" '$1 == "hit" && $2 > after && $3 == "demo_enemy" && $4 == "char_hero" && $5 == "demo_enemy_riposte" &&
  $6 == "hit" && $7 == 0 { print $2; exit }' blocked_combat.txt)
[ -n "$blocked" ] || report "the riposte's blow did not land on the player's block while its prompt showed"
grep -q "^prompt-marked $blocked demo_enemy demo_enemy_riposte 1.00 1.00 0.00$" blocked_combat.txt ||
  report "the prompt's arrow did not turn yellow as the blow landed on the block"
exit 0
