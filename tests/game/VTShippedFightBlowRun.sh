#!/bin/sh
# Runs the game headless in a game mode at 160 x 90 for the given frames with the input script,
# in which an enemy strikes the player: the combat report has a hit of that enemy on the player
# whose health share is negative (the blow took his health), and the player lives on (no
# "down" line of his). At 640 x 360 the run plays alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedFightBlowRun.sh <vantrel> <input script> <game mode> <frames> <attacker>
set -u
log_context="ASSERTION\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2 mode=$3 frames=$4 attacker=$5
output=$("$vantrel" --headless --size 160x90 --gamemode "$mode" --frames "$frames" --input-script "$input" \
  --combat-report blow_combat.txt --shape-report blow_last.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s blow_combat.txt ] || fail "no combat report was written"
expect_no_assertion
# "hit <frame> <attacker> <victim> <skill> <outcome> <health share> <distance> <reach>".
awk -v attacker="$attacker" '$1 == "hit" && $3 == attacker && $4 == "char_hero" && $7 < 0 { found = 1 } END { exit !found }' blow_combat.txt ||
  fail "no blow of $attacker took the player's health: $(grep '^hit .* char_hero ' blow_combat.txt)"
! grep -q "^down [0-9]* char_hero " blow_combat.txt || fail "the player fell: $(grep '^down' blow_combat.txt)"
expect_alike blow_last.txt "$vantrel" --headless --gamemode "$mode" --frames "$frames" --input-script "$input" \
  --combat-report blow_combat.txt
exit 0
