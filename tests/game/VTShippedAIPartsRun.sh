#!/bin/sh
# Runs the game headless in the game mode "AIParts" for 100 frames at 160 x 90 with the input
# script in which the player locks the colossus ahead of him and steps the lock on with the key
# of the next enemy. The combat report shows:
# - the lock stepping through the colossus's own cycle of its parts ("track" lines of the
#   player): the colossus, its arm, its head, and the colossus again;
# - an enemy that stands off the navigation mesh as its route begins walks back onto the mesh
#   before it takes up its route ("state" lines: Route, ReturnToValidNavmesh, Route), and one that
#   stands on ground its kind may not walk does the same.
# The run exits 0 without a failed assertion and writes its last picture.
# Runs in a temporary copy of data/.
# Usage: VTShippedAIPartsRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|ai_"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode AIParts --frames 100 --input-script "$2" \
  --combat-report ai_parts_combat.txt --screenshot ai_parts_last.png 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s ai_parts_combat.txt ] || fail "no combat report was written"
[ "$(head -c 4 ai_parts_last.png 2>/dev/null | od -An -c | tr -d ' \n')" = "211PNG" ] || fail "no last picture was written"
expect_no_assertion
report() {
  fail "$1: $(grep '^state\|^track' ai_parts_combat.txt | tr '\n' ';')"
}
# track <frame> <actor> <tracked object>: the player's lock, in its order.
locks=$(awk '$1 == "track" && $3 == "char_hero" { printf "%s ", $4 }' ai_parts_combat.txt)
[ "$locks" = "ai_colossus ai_colossus_arm ai_colossus_head ai_colossus " ] ||
  report "the player's lock went '$locks', not round the colossus's parts"
# state <frame> <actor> <state>: back onto the mesh, then the route.
for stray in ai_stray ai_wanderer; do
  states=$(awk -v actor="$stray" '$1 == "state" && $3 == actor { printf "%s ", $4 }' ai_parts_combat.txt)
  case $states in
  Route\ ReturnToValidNavmesh\ Route\ *) ;;
  *) report "$stray went through '$states', not back onto the navigation mesh and into its route" ;;
  esac
done
exit 0
