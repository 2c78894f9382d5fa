#!/bin/sh
# key_driven_finisher_energy.input in the game mode "KeyDriven", headless at 160 x 90 for 262
# frames: the player's two charged blows strike the armoured guard (the combat report), and the
# first one's lock stays on it. The energy the first blow wins is short of a finisher's cost: the
# locked guard's bracket shows no finisher (the shape report of frame 190); with the second
# blow's the finisher on its helmet is offered: the bracket lights its four finish parts and the
# finisher's prompt fades in with its key, E (the last frame's shape report).
# Runs in a temporary copy of data/. Usage: VTShippedInputKeyDrivenFinisherRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|finish"
output=$("$1" --headless --gamemode KeyDriven --frames 262 --size 160x90 --input-script "$2" --combat-report combat.txt \
  --shape-report-at 190:one_blow.txt --shape-report two_blows.txt 2>&1) ||
  { printf '%s\n' "$output" | tail -n 20; echo "vantrel failed"; exit 1; }
expect_no_assertion
blows=$(grep -c "^hit [0-9]* char_hero char_demo_armoured player_attack_charged_release hit " combat.txt)
[ "$blows" = 2 ] || fail "the player's charged blows struck the guard $blows times: $(grep '^hit' combat.txt)"
grep -q "^track [0-9]* char_hero char_demo_armoured$" combat.txt || fail "the blow did not lock the guard: $(grep '^track' combat.txt)"
finish_parts() { grep -c "^marker_bracket_[0-3]/marker_bracket_[0-3]_finish " "$1"; }
[ "$(finish_parts one_blow.txt)" = 0 ] || fail "one blow's energy already offers the finisher: $(grep _finish one_blow.txt)"
[ "$(finish_parts two_blows.txt)" = 4 ] ||
  fail "two blows' energy offer no finisher on the guard: $(grep marker_bracket two_blows.txt)"
# The finisher's prompt fades in with its key once the finisher is offered, not before.
grep -q "^sheet_enemy_marker/marker_prompt " one_blow.txt && fail "the finisher's prompt shows after one blow"
grep -q '^sheet_enemy_marker/marker_prompt [^ ]* "E" ' two_blows.txt ||
  fail "no finisher prompt with its key shows once the finisher is offered: $(grep marker_prompt two_blows.txt)"
expect_absent "\[[0-9]\]: .*[Ee]rror" "the run logged an error"
exit 0
