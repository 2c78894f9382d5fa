#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 1356 frames at 160 x 90 with the input
# script of key_driven.input (the lock of the striker) and the guard that follows it: the player
# strikes the striker, which answers with its slash; the block key held with the walk key to the
# left (the parry that meets the slash's sideways swing) parries the slash as it arrives, and the
# block key pressed just before the striker's next slash arrives blocks that one; the slash
# after it meets no guard. The run exits 0 and the combat report shows the parry started, one
# slash of the striker on the player "parried" and a later one "blocked", both from the player's
# front and taking no health, and the unguarded one after them a "hit" that takes a share of the
# player's health (the striker's weapon deals it). The striker's stack counter (1) makes its
# stun build up over two parries: the parry is a partial one that leaves the striker unstunned,
# its stun build-up at half. Runs in a temporary copy of data/; the two
# scripts make one input script, which plays alike at 640 x 360: the same shapes at its end,
# outcome and combat report.
# Usage: VTShippedCombatBlockParryRun.sh <vantrel> <lock input script> <guard input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1
cat "$2" "$3" > block_parry_run.input || exit 1
output=$("$1" --headless --size 160x90 --gamemode KeyDriven --frames 1356 --input-script block_parry_run.input \
  --combat-report block_parry_combat.txt --shape-report block_parry_shapes.txt 2>&1)
status=$?
fail() {
  printf '%s\n' "$output" | grep -i "ASSERTION\|error" | tail -n 20
  echo "$1: $(cat block_parry_combat.txt 2>/dev/null)"
  exit 1
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s block_parry_combat.txt ] || fail "no combat report was written"
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
# The walk key to the left pressed while the block is held asks for the left parry.
grep -q "^skill [0-9]* char_hero parry_left player_block_parry_right\$" block_parry_combat.txt ||
  fail "the block key with the walk key to the left started no parry"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health change> <distance> <reach>".
# The frame of the first slash of the striker on the player with the outcome, and its health
# change.
slash() { awk -v outcome="$1" '$1 == "hit" && $3 == "key_demo_striker" && $4 == "char_hero" && $5 == "arena_slash" &&
  $6 == outcome { print $2, $7; exit }' block_parry_combat.txt; }
set -- $(slash parried)
[ "$#" -eq 2 ] || fail "no slash of the striker was parried"
parried=$1
[ "$2" = "0.000" ] || fail "the parried slash took $2 of the player's health"
# "parry <frame> <attacker> <victim> <full or partial> <stun build-up>" follows a parried hit.
kind=$(awk -v frame="$parried" '$1 == "parry" && $2 == frame && $3 == "key_demo_striker" && $4 == "char_hero" { print $5, $6; exit }' \
  block_parry_combat.txt)
[ "$kind" = "partial 50.0" ] ||
  fail "the parry at frame $parried was not a partial one that left the striker's stun build-up at half: \"$kind\""
set -- $(slash blocked)
[ "$#" -eq 2 ] || fail "no slash of the striker was blocked"
blocked=$1
[ "$2" = "0.000" ] || fail "the blocked slash took $2 of the player's health"
[ "$blocked" -gt "$parried" ] || fail "the blocked slash (frame $blocked) came before the parried one (frame $parried)"
# "guard <frame> <attacker> <victim> <side>" follows a guarded hit: the striker slashes from the
# player's front both times the guard meets its slash.
for frame in "$parried" "$blocked"; do
  side=$(awk -v frame="$frame" '$1 == "guard" && $2 == frame && $3 == "key_demo_striker" && $4 == "char_hero" { print $5; exit }' \
    block_parry_combat.txt)
  [ "$side" = front ] || fail "the striker's slash the guard met at frame $frame came from the player's \"$side\", not its front"
done
set -- $(slash hit)
[ "$#" -eq 2 ] || fail "no unguarded slash of the striker landed on the player"
[ "$1" -gt "$blocked" ] || fail "the slash that landed (frame $1) came before the blocked one (frame $blocked)"
awk -v change="$2" 'BEGIN { exit !(change < -0.05) }' || fail "the unguarded slash took $2 of the player's health"
expect_alike block_parry_shapes.txt "$vantrel" --headless --gamemode KeyDriven --frames 1356 --input-script block_parry_run.input \
  --combat-report block_parry_combat.txt
exit 0
