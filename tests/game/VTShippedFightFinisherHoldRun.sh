#!/bin/sh
# Runs the game headless in the game mode "FinisherAmbush" at 160 x 90 for the given frames with
# the input script in which the player holds the finisher on the weakened enemy in front of him
# while the combat limbs prototype slashes his back, and holds it again once he has got over the
# blow. The run exits 0 with no error logged; the combat report shows the blow that made him react
# breaking the hold under way in its own frame (a "hold-reset" of "execute_finisher" past half its
# hold time beside the prototype's hit on the player), no finisher started before it, and the
# second hold starting the finisher, whose blow strikes the enemy, which dies.
# Runs in a temporary copy of data/.
# Usage: VTShippedFightFinisherHoldRun.sh <vantrel> <input script> <frames>
set -u
log_context="ASSERTION\|error\|Finisher"
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2 frames=$3
output=$("$vantrel" --headless --size 160x90 --gamemode FinisherAmbush --frames "$frames" --input-script "$input" \
  --combat-report hold_combat.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s hold_combat.txt ] || fail "no combat report was written"
expect_no_assertion
expect_absent "\[3\]: " "the run logged an error"
report() {
  fail "$1: $(grep -E '^(hit|skill|hold-reset|down) ' hold_combat.txt)"
}
# "hold-reset <frame> <action> <progress>" and "hit <frame> <attacker> <victim> <skill> <outcome>
# ...": the first hold broken is broken by the prototype's hit in the same frame.
broken=$(awk '$1 == "hold-reset" && $3 == "execute_finisher" && $4 >= 0.5 { print $2; exit }' hold_combat.txt)
[ -n "$broken" ] || report "no finisher hold was broken under way"
awk -v at="$broken" '$1 == "hit" && $2 == at && $3 == "limbs_prototype" && $4 == "char_hero" && $6 == "hit" { found = 1 }
  END { exit !found }' hold_combat.txt || report "the hold broken at frame $broken was not broken by the prototype's blow"
started=$(awk '$1 == "skill" && $3 == "char_hero" && $5 == "player_finisher" { print $2; exit }' hold_combat.txt)
[ -n "$started" ] || report "the second hold started no finisher"
[ "$started" -gt "$broken" ] || report "the finisher started at frame $started, before the hold was broken at $broken"
awk -v after="$started" '$1 == "hit" && $2 > after && $3 == "char_hero" && $4 == "char_demo_finishable" &&
  $5 == "player_finisher" && $6 == "finisher" { found = 1 } END { exit !found }' hold_combat.txt ||
  report "the finisher's blow never struck the enemy"
grep -q "^down [0-9]* char_demo_finishable " hold_combat.txt || report "the finished enemy did not fall"
exit 0
