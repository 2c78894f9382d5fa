#!/bin/sh
# Runs the game headless in the game mode "CombatLimbs" for 180 frames at 160 x 90 with the input
# script in which the player strikes the combat limbs prototype with the light attack every half
# second. The prototype carries its two guard parts and four limbs as child objects, the guard
# parts also as simulated bones of its physics skeleton, and always raises its guard against
# downward swings: each blow strikes a guard part and is blocked (the block's reaction bits 0x40
# and 0x08 on the struck part) and takes no health. The run exits 0 without a failed assertion
# or a property looked for on an object that lacks it, and plays alike at 640 x 360: the same shapes, outcome and combat report.
# Runs in a temporary copy of data/.
# Usage: VTShippedCombatLimbsGuardRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|limbs_prototype"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode CombatLimbs --frames 180 --input-script "$2" \
  --combat-report limbs_combat.txt --shape-report limbs_shapes.txt 2>&1)
status=$?
report() {
  fail "$1: $(grep '^hit\|^part' limbs_combat.txt 2>/dev/null)"
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s limbs_combat.txt ] || fail "no combat report was written"
expect_no_assertion
# A weakly staggering blow of the player reads the player's reaction delay.
expect_absent "no property 0x" "the run reached for properties nobody keeps"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health change> <distance> <reach>", each
# followed by "part <frame> <attacker> <victim> <part> <flags>".
blows=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "limbs_prototype"' limbs_combat.txt | grep -c .)
[ "$blows" -ge 3 ] || report "the player's blows struck the prototype $blows times, not at least three"
awk '$1 == "hit" && $3 == "char_hero" && $4 == "limbs_prototype" && $7 != "0.000"' limbs_combat.txt | grep -q . &&
  report "a blow on the guarded prototype took its health"
guarded=$(awk '$1 == "part" && $3 == "char_hero" && $4 == "limbs_prototype" { print $6 }' limbs_combat.txt)
[ "$(printf '%s\n' "$guarded" | grep -c .)" -eq "$blows" ] || report "a blow on the prototype struck no part"
for flags in $guarded; do
  [ $(( flags & 0x48 )) -eq $(( 0x48 )) ] || report "a blow on the prototype was not blocked (flags $flags)"
done
expect_alike limbs_shapes.txt "$1" --headless --gamemode CombatLimbs --frames 180 --input-script "$2" \
  --combat-report limbs_combat.txt
exit 0
