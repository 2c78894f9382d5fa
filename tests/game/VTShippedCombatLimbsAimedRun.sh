#!/bin/sh
# Runs the game headless in the game mode "CombatLimbs" for 180 frames at 160 x 90 with the input
# script in which the player locks on to the combat limbs prototype, picks one of its limbs and
# strikes it twice with the light attack, then picks the next limb round the body and strikes
# that twice. The prototype, spawned with its blueprint's weak points on its four limbs, raises
# its guard against downward swings: the limbs of that guard's pair are covered by it (state bit
# 0x4 on their gear pieces, the others clear) while their guard parts hold. An aimed blow goes
# past the guard: the prototype loses health and the aimed limb's gear piece wears by the share of
# health the blow took ("wear" lines of the combat report), first the picked limb above on its
# left (covered), then the one below on its left (not covered). The last blow, lethal on the
# aimed limb, severs it: the hit reaction holds the prototype at 5 of its 100 health points and
# the state then kills the severed prototype ("EventDied" in the log). The second pick comes while
# the blow before it still runs, which holds the limb in force: for those frames the marker shows
# the picked limb's indicator as the target (its target frame on) and the limb in force's
# indicator selected, its ring on without the target frame (shape reports of frames 110 and 117);
# the marker shows one indicator for each of the prototype's four limbs and no other, and the
# targeted indicator's name the picked limb's name ("Upper left limb", then "Lower left limb").
# The run exits 0 without a failed assertion, and plays alike at 640 x 360. Runs in a temporary
# copy of data/.
# Usage: VTShippedCombatLimbsAimedRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|limbs_prototype"
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2
output=$("$vantrel" --headless --size 160x90 --gamemode CombatLimbs --frames 180 --input-script "$input" \
  --combat-report limbs_combat.txt --shape-report-at 110:before_pick.txt --shape-report-at 117:held_pick.txt \
  --shape-report aimed_shapes.txt 2>&1)
status=$?
report() {
  fail "$1: $(grep '^hit\|^wear' limbs_combat.txt 2>/dev/null)"
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s limbs_combat.txt ] || fail "no combat report was written"
expect_no_assertion
# The limbs: above on the right and left (the vertical guard's pair), below on the right and left.
above_left=0x22B5BCF6
below_left=0x6A14A32D
# "hit <frame> <attacker> <victim> <skill> <outcome> <health change> <distance> <reach>".
hits=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "limbs_prototype" && $6 == "hit" && $7 < 0 { print $2 }' limbs_combat.txt)
[ "$(printf '%s\n' "$hits" | grep -c .)" -ge 3 ] || report "fewer than three of the player's aimed blows took the prototype's health"
# "wear <frame> <wearer> <piece> <durability> <state flags>": the last wear of a limb in a frame
# is the aimed blow's.
worn() {
  awk -v limb="$1" -v from="$2" -v to="$3" '$1 == "wear" && $3 == "limbs_prototype" && $4 == limb && $2 >= from && $2 < to {
    print $5, $6 }' limbs_combat.txt | tail -n 1
}
first=$(printf '%s\n' "$hits" | head -n 1)
wear=$(worn "$above_left" "$first" $((first + 1)))
[ -n "$wear" ] || report "the first aimed blow (frame $first) wore nothing of the limb above on the left"
set -- $wear
awk -v d="$1" 'BEGIN { exit !(d < 0.9) }' || report "the first aimed blow left the limb above on the left at $1"
[ $(( $2 & 0x4 )) -ne 0 ] || report "the limb above on the left was not covered by the raised guard (state $2)"
before=$(worn "$above_left" 0 116 | cut -d' ' -f1)
awk -v d="$before" 'BEGIN { exit !(d < 0.5) }' || report "the two aimed blows before the second pick left the limb above on the left at $before"
wear=$(worn "$below_left" 116 182)
[ -n "$wear" ] || report "no blow after the second pick wore the limb below on the left"
set -- $wear
awk -v d="$1" 'BEGIN { exit !(d < 0.5) }' || report "the blows after the second pick left the limb below on the left at $1"
[ $(( $2 & 0x4 )) -eq 0 ] || report "the limb below on the left was covered by a guard that was not raised (state $2)"
# Once the pick has moved on, the limb above on the left wears no more by the blows.
after=$(worn "$above_left" 116 182 | cut -d' ' -f1)
[ -z "$after" ] || [ "$after" = "$before" ] || report "the limb above on the left wore on to $after after the pick moved on"
# The severing blow takes less than was left and leaves a twentieth; the state's kill follows.
set -- $(awk '$1 == "hit" && $3 == "char_hero" && $4 == "limbs_prototype" && $6 == "hit" { left += $7; last = $7 }
  END { print 1 + left - last, 1 + left }' limbs_combat.txt)
awk -v before="$1" -v after="$2" 'BEGIN { exit !(after > 0.045 && after < 0.055 && before > after) }' ||
  report "the last aimed blow left the prototype $2 of its health (it had $1), not the 5 points the sever holds"
expect "event EventDied on limbs_prototype"
# "<parent>/<name> <logical name> ...": the indicators whose target frame is on.
targeted() {
  sed -n 's|^marker_indicator_\([0-9]*\)/marker_indicator_[0-9]*_target .*|\1|p' "$1"
}
before=$(targeted before_pick.txt)
[ "$(printf '%s\n' "$before" | grep -c .)" -eq 1 ] || fail "not one limb's indicator was the target before the second pick: '$before'"
held=$(targeted held_pick.txt)
[ "$(printf '%s\n' "$held" | grep -c .)" -eq 1 ] && [ "$held" != "$before" ] ||
  fail "the second pick did not move the target frame from indicator $before (now '$held')"
shown=$(grep -c '^marker_indicators/marker_indicator_[0-9]* ' held_pick.txt)
[ "$shown" -eq 4 ] || fail "the marker showed $shown limb indicators over the prototype's four limbs"
grep -q "^marker_indicator_$before/marker_indicator_${before}_ring " held_pick.txt ||
  fail "while the blow held the limb in force, its indicator $before did not show its ring (the selected look)"
# "marker_indicator_<n>/marker_indicator_<n>_name name \"<text>\"": the targeted indicator names its
# limb by the limb's weak-point name text, and no indicator shows any other text (an icon's file
# path, say).
named() {
  sed -n "s|^marker_indicator_$2/marker_indicator_$2_name name \"\(.*\)\" .*\$|\1|p" "$1"
}
[ "$(named before_pick.txt "$before")" = "Upper left limb" ] ||
  fail "the targeted indicator $before named its limb \"$(named before_pick.txt "$before")\", not \"Upper left limb\""
[ "$(named held_pick.txt "$held")" = "Lower left limb" ] ||
  fail "the targeted indicator $held named its limb \"$(named held_pick.txt "$held")\", not \"Lower left limb\""
others=$(sed -n 's|^marker_indicator_[0-9]*/marker_indicator_[0-9]*_name name "\(.*\)" .*$|\1|p' before_pick.txt held_pick.txt |
  grep -v '^$\|^Upper left limb$\|^Lower left limb$' | head -n 3)
[ -z "$others" ] || fail "an indicator named its limb by another text: $others"
expect_alike aimed_shapes.txt "$vantrel" --headless --gamemode CombatLimbs --frames 180 --input-script "$input" \
  --combat-report limbs_combat.txt
exit 0
