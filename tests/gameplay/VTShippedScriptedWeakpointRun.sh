#!/bin/sh
# Runs the game headless in the game mode "Weakpoints" for 280 frames at 160 x 90 with the input
# script in which the player locks the sentinel the level's spawn point spawned and strikes it,
# once without aiming and once after aiming down at it: the run exits 0 without a failed
# assertion, the spawn point's spawn is announced before the sentinel is loaded, and the combat
# report shows the blows: the first strikes the body as a whole, whose report carries no weak
# point (reaction flag 0x800); the aim down, which would pick a leg on a body without weak points,
# is taken by the weak point the sentinel's scheme gave its head (the nearest to the aim), and the
# second blow strikes the head with its weak point active (flag 0x800) and takes health. The
# first blow, a light attack, raises a weapon impact as it lands: the player's actor names no
# weapon item of its own in this mode (the blade comes with its gear), so the default impact event
# plays, on the armoured sentinel's material with the armour sound; the heavy blow raises none. The
# locked sentinel's limb indicators draw their rings and bars from the shipped image sets. At
# 640 x 360 the run plays alike: the same shapes, outcome and combat report.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedWeakpointRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|spawn\|scheme\|blueprint"
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2
output=$("$1" --headless --size 160x90 --gamemode Weakpoints --frames 280 --input-script "$2" \
  --combat-report weakpoint_combat.txt --shape-report weakpoint_shapes.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
expect_no_missing_image
printf '%s\n' "$output" | grep -q "event EventSpawnedObjectAboutToBeLoaded on weakpoint_sentinel_spawn" ||
  fail "the spawn point spawned nothing"
report() {
  fail "$1: $(cat weakpoint_combat.txt)"
}
[ -s weakpoint_combat.txt ] || fail "no combat report was written"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health share> <distance> <reach>", each
# followed by "part <frame> <attacker> <victim> <part> <flags>".
parts=$(awk '$1 == "part" && $3 == "char_hero" && $4 == "char_demo_sentinel" { print $2, $5, $6 }' weakpoint_combat.txt)
[ "$(printf '%s\n' "$parts" | grep -c .)" -eq 2 ] || report "the player's blows did not strike the sentinel twice"
weak() {
  # Whether the flag word (0x...) has the weak point's bit 0x800.
  [ $(( $1 & 0x800 )) -ne 0 ]
}
set -- $(printf '%s\n' "$parts" | sed -n 1p)
[ "$2" != head ] || report "the blow without aim struck the head"
if weak "$3"; then
  report "the blow without aim struck an active weak point"
fi
# "impact <frame> <event> <material> <sound>": the default event is 0x9A96FE38, the armoured
# material 0xF0FF1397.
awk -v at="$1" '$1 == "impact" && $2 == at && $3 == "0x9A96FE38" && $4 == "0xF0FF1397" && $5 == "sfx_weapon_impact_armor" {
  found = 1 } END { exit !found }' weakpoint_combat.txt || report "the first blow raised no weapon impact on the armour"
set -- $(printf '%s\n' "$parts" | sed -n 2p)
second=$1
if awk -v at="$second" '$1 == "impact" && $2 == at { found = 1 } END { exit !found }' weakpoint_combat.txt; then
  report "the heavy blow, whose message carries no impact bits, raised a weapon impact"
fi
[ "$2" = head ] || report "the aim down was not taken by the head's weak point"
weak "$3" || report "the blow on the head struck no active weak point"
awk -v at="$second" '$1 == "hit" && $2 == at && $3 == "char_hero" && $4 == "char_demo_sentinel" && $6 == "hit" && $7 < 0 {
  found = 1 } END { exit !found }' weakpoint_combat.txt || report "the blow on the weak point took no health"
expect_alike weakpoint_shapes.txt "$vantrel" --headless --gamemode Weakpoints --frames 280 --input-script "$input" \
  --combat-report weakpoint_combat.txt
exit 0
