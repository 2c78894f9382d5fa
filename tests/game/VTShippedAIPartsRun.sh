#!/bin/sh
# Runs the game headless in the game mode "AIParts" for 240 frames at 160 x 90 with the input
# script in which the player locks the statue coming up to him, aims at one of its limbs with the
# pad's right stick and strikes it twice, a light blow and a heavy one, then takes the lock to the
# colossus and steps it on with the key of the next enemy. The combat report shows:
# - the statue's behaviour is asked at each of the player's blows whether he may aim at the limb
#   he aims at, its lower right one, and lets him ("aim" lines: he strikes no charged blow);
# - each of the blows wears that limb's gear piece, the one the stick points to as it lands
#   ("wear" lines: the last one of a limb in the blow's frame);
# - the heavy blow knocks the statue back across the edge of the walkable ground behind it; once
#   the knock-back is over it walks back onto the mesh and takes up its fight again ("state"
#   lines: Attack, ReturnToValidNavmesh after the blow, Attack);
# - the lock going from the statue to the colossus and stepping through the colossus's own cycle
#   of its parts ("track" lines of the player): its arm, its head, and the colossus again;
# - while the lock is on the colossus's arm and the colossus strikes, the player's camera stands
#   back at the distance the colossus's behaviour gives for that part (the pick report's distance
#   of the player from the camera at frame 136), and once the lock is on its head the camera has
#   its own distance back (frame 150);
# - an enemy that stands off the navigation mesh as its route begins walks back onto the mesh
#   before it takes up its route ("state" lines: Route, ReturnToValidNavmesh, Route), and one that
#   stands on ground its kind may not walk does the same;
# - an enemy whose route leads across an exo line, which no walk crosses, waits for the line where
#   its way boards it, walks to the line's entry, is carried along the line once its grab takes
#   hold, and goes on to its waypoint on the far side, where its route ends ("state" lines: Route,
#   WaitingForLine, UsingLine for the length of the ride, Idle as the ride ends, Route, Idle);
# - a second enemy on that route comes to the line while the first rides it: the line is in use,
#   so it stands where its way boards the line and walks into the entry only once the first is off
#   it (its ride begins well after the first's ride ends, not as soon as the line is free).
# The run exits 0 without a failed assertion and writes its last picture.
# Runs in a temporary copy of data/.
# Usage: VTShippedAIPartsRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|ai_"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode AIParts --frames 240 --input-script "$2" \
  --combat-report ai_parts_combat.txt --pick-report ai_parts_pick.txt --screenshot-at 136:ai_parts_arm.png \
  --screenshot-at 150:ai_parts_head.png --screenshot ai_parts_last.png 2>&1)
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
[ "$locks" = "ai_statue ai_colossus ai_colossus_arm ai_colossus_head ai_colossus " ] ||
  report "the player's lock went '$locks', not round the colossus's parts"
# frame <frame> <object> <x> <y> <hit or miss> <object hit> <distance>: the camera's distance.
away() {
  awk -v frame="$1" '$1 == "frame" && $2 == frame && $3 == "char_hero" { print $8 }' ai_parts_pick.txt
}
arm=$(away 136) head=$(away 150)
awk -v arm="$arm" -v head="$head" 'BEGIN { exit !(arm > 650 && head + 0 > 0 && head < 500) }' ||
  report "the camera stood $arm from the player on the colossus's arm and $head on its head, not back on the arm only"
# hit <frame> <attacker> <victim> ..., aim <frame> <attacker> <victim> <bone> <yes or no>,
# wear <frame> <wearer> <piece> <durability> <state flags>: the limb the stick aims at, below on
# the statue's right (its piece sits on the bone of its name).
picked=0x1058B216
hits=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "ai_statue" && $6 == "hit" { print $2 }' ai_parts_combat.txt)
[ "$(printf '%s\n' "$hits" | grep -c .)" -eq 2 ] || report "the player's two blows did not both strike the statue ('$hits')"
for frame in $hits; do
  asked=$(awk -v frame="$frame" '$1 == "aim" && $2 == frame && $3 == "char_hero" && $4 == "ai_statue" { print $5, $6 }' ai_parts_combat.txt)
  [ "$asked" = "$picked yes" ] || report "at the blow of frame $frame the statue answered '$asked', not that its limb $picked may be aimed at"
  worn=$(awk -v frame="$frame" '$1 == "wear" && $2 == frame && $3 == "ai_statue" && $5 < 1 { piece = $4 } END { print piece }' ai_parts_combat.txt)
  [ "$worn" = "$picked" ] || report "the blow of frame $frame wore '$worn', not the statue's limb the player aimed at"
done
# state <frame> <actor> <state>: the statue off the mesh only after the heavy blow, and back.
heavy=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "ai_statue" && $5 == "player_attack_heavy_1" && $6 == "hit" { print $2; exit }' ai_parts_combat.txt)
[ -n "$heavy" ] || report "the heavy blow did not strike the statue"
statue=$(awk '$1 == "state" && $3 == "ai_statue" { printf "%s ", $4 }' ai_parts_combat.txt)
[ "$statue" = "Attack ReturnToValidNavmesh Attack " ] ||
  report "the statue went through '$statue', not off the mesh and back into its fight"
off=$(awk '$1 == "state" && $3 == "ai_statue" && $4 == "ReturnToValidNavmesh" { print $2 }' ai_parts_combat.txt)
[ "$off" -gt "$heavy" ] || report "the statue left the mesh at frame $off, before the heavy blow of frame $heavy"
# state <frame> <actor> <state>: back onto the mesh, then the route.
for stray in ai_stray ai_wanderer; do
  states=$(awk -v actor="$stray" '$1 == "state" && $3 == actor { printf "%s ", $4 }' ai_parts_combat.txt)
  case $states in
  Route\ ReturnToValidNavmesh\ Route\ *) ;;
  *) report "$stray went through '$states', not back onto the navigation mesh and into its route" ;;
  esac
done
# The rider: its states in order, and the frames the ride along the line's 680 units took.
rider=$(awk '$1 == "state" && $3 == "ai_rider" { printf "%s ", $4 }' ai_parts_combat.txt)
[ "$rider" = "Route WaitingForLine UsingLine Idle Route Idle " ] ||
  report "the rider went through '$rider', not along the exo line to its waypoint"
ride=$(awk '$1 == "state" && $3 == "ai_rider" && $4 == "UsingLine" { start = $2 }
  $1 == "state" && $3 == "ai_rider" && $4 == "Idle" && start { print $2 - start; exit }' ai_parts_combat.txt)
[ "${ride:-0}" -ge 30 ] && [ "${ride:-0}" -le 40 ] || report "the ride along the line took ${ride:-no} frames, not about 34"
# The second rider: the same states; it waits from before the first's ride ends, and its own ride
# starts no sooner than its walk from where it waited into the entry (about 30 frames after the
# first's ride; one that waited inside the entry rides about 9 frames after it).
second=$(awk '$1 == "state" && $3 == "ai_rider_second" { printf "%s ", $4 }' ai_parts_combat.txt)
[ "$second" = "Route WaitingForLine UsingLine Idle Route Idle " ] ||
  report "the second rider went through '$second', not along the exo line after the first"
gap=$(awk '$1 == "state" && $3 == "ai_rider" && $4 == "UsingLine" { riding = 1 }
  $1 == "state" && $3 == "ai_rider_second" && $4 == "WaitingForLine" { waited = riding }
  $1 == "state" && $3 == "ai_rider" && $4 == "Idle" && riding == 1 { riding = 2; off = $2 }
  $1 == "state" && $3 == "ai_rider_second" && $4 == "UsingLine" && waited == 1 && off { print $2 - off; exit }' ai_parts_combat.txt)
[ "${gap:-0}" -ge 20 ] || report "the second rider did not wait off the line while the first rode it (rode ${gap:-never} frames after)"
exit 0
