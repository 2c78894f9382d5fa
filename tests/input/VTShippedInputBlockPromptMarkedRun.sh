#!/bin/sh
# block_prompt_marked.input in the game mode "UIDemo", headless at 160 x 90 for 460 frames: with
# the focus implant put in and the demo enemy locked, the enemy's riposte brings up its block
# prompt (kind 3, the blow from the left); the riposte's blow strikes the player, and at that
# frame the combat rules turn the prompt's arrow red. The marked prompt stays until its window
# ends (its arrow and backdrop on screen at frame 420, in the shape report), then goes: the last
# frame shows neither. The evade with the stick at rest that follows, with no evade offered, is
# the plain step back (the backward evade 0xCD829B39 as player_evade_4).
# Runs in a temporary copy of data/. Usage: VTShippedInputBlockPromptMarkedRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|implant"
run_program "$1" --headless --gamemode UIDemo --frames 460 --size 160x90 --input-script "$2" \
  --shape-report-at 420:prompt_marked.txt --shape-report prompt_gone.txt --combat-report prompt_combat.txt
expect_no_assertion
. "$(dirname "$0")/VTRipostePrompt.sh"
report() { riposte_fail prompt_combat.txt "$1"; }
shown=$(riposte_prompt_frame prompt_combat.txt)
[ -n "$shown" ] || report "the riposte's block prompt was not shown"
struck=$(riposte_blow_frame prompt_combat.txt "$shown")
[ -n "$struck" ] || report "the riposte did not strike the player while its prompt showed"
riposte_prompt_marked prompt_combat.txt "$struck" "1.00 0.00 0.00" || report "the prompt's arrow did not turn red as the riposte struck"
hidden=$(awk -v after="$struck" '$1 == "prompt-hidden" && $2 >= after && $3 == "demo_enemy" { print $2; exit }' prompt_combat.txt)
[ -n "$hidden" ] || report "the marked prompt never went"
[ "$hidden" -gt 420 ] || report "the marked prompt went at frame $hidden, before frame 420"
for shape in 0x980D0057 0x18A0D296; do
  grep -q "^0xC587ED7B/$shape " prompt_marked.txt || report "the prompt's $shape is not on screen at frame 420"
done
awk -v after="$hidden" '$1 == "skill" && $2 > after && $3 == "char_hero" && $4 == "0xCD829B39" && $5 == "player_evade_4" { found = 1 }
  END { exit !found }' prompt_combat.txt || report "the evade at rest after the prompt was not the plain backward evade"
grep -q "^0xC587ED7B/" prompt_gone.txt && report "the prompt is still on screen at the end: $(grep '^0xC587ED7B/' prompt_gone.txt)"
exit 0
