#!/bin/sh
# Runs the game headless in the game mode "AIDuels" for 600 frames at 320 x 180 with the input
# script in which the player, made invulnerable by the cheat mode, strikes the combat prototype
# ahead and then stands among the level's fighters. The combat report shows:
# - the boss tracks the player and circles him between its attacks, stepping back and to either
#   side ("track" and "move" lines), and its lunge's animation carries it by a factor its
#   behaviour adjusted to end at its desired distance ("displace" lines, not 1.00);
# - close to the player the boss asks for its sweep, which its skill validator refuses with
#   code 2 for the boss's kind ("refused" line): the sweep never starts;
# - the ranged worker walks to its station's mount point, turns to the station's heading, mounts
#   it, takes the station in its left hand ("attach" line) and fires the station's shots at the
#   player from there ("state" lines Custom0, Custom1, Custom2, Custom5);
# - the turret that has the player in its sight at the start takes him on, loses him as he walks
#   off and goes back to its sweep ("state" lines Attack, then others); the turret on the player's side shoots
#   the enemy dummy in its sight and never the player;
# - the player's blows strike the combat prototype, whose guard turns some of them aside
#   (reaction "none") while others wound it;
# - the hunter's slashes each run at least their minimum state duration (a second does not cut
#   the first short), and it starts its cloak;
# - the keeper's shot holds its distance to the player: started closer than that distance, the
#   keeper walks back while it shoots and ends its shot at the distance held ("keep" lines).
# The run exits 0 without a failed assertion and writes its pictures.
# Runs in a temporary copy of data/.
# Usage: VTShippedFeatureAIDuelsRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|duel_"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 320x180 --gamemode AIDuels --frames 600 --input-script "$2" \
  --combat-report ai_duels_combat.txt --screenshot-at 420:ai_duels_boss.png --screenshot ai_duels_last.png 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s ai_duels_combat.txt ] || fail "no combat report was written"
for picture in ai_duels_boss.png ai_duels_last.png; do
  [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" = "211PNG" ] || fail "no picture was written to $picture"
done
expect_no_assertion
report() {
  fail "$1: $(grep -v '^miss\|^part\|^prompt' ai_duels_combat.txt | tr '\n' ';')"
}
lines() { awk -v kind="$1" -v actor="$2" '$1 == kind && $3 == actor' ai_duels_combat.txt; }

# The boss: tracking, circling in more than one direction, an adjusted lunge, a refused sweep.
lines track duel_boss | grep -q ' char_hero$' || report "the boss never tracked the player"
ways=$(lines move duel_boss | awk '{ print $4 }' | sort -u | tr '\n' ' ')
[ "$(printf '%s' "$ways" | wc -w)" -ge 2 ] || report "the boss moved only '$ways' about the player, it did not circle him"
lines displace duel_boss | awk '$4 == "duel_boss_lunge" && $5 != "1.00" { found = 1 } END { exit !found }' ||
  report "the boss's lunge was never carried by an adjusted displacement"
[ "$(lines refused duel_boss | awk '{ print $4, $5 }' | sort -u)" = "0x4C6FC5A2 2" ] ||
  report "the boss's validator did not refuse its sweep with code 2"
! lines skill duel_boss | grep -q ' 0x4C6FC5A2 ' || report "the refused sweep started all the same"

# The worker's station cycle, its hold on the station and its shots from there.
cycle=$(lines state duel_worker | awk '{ printf "%s ", $4 }')
case $cycle in
Custom0\ Custom1\ Custom2\ Custom5\ *) ;;
*) report "the worker went through '$cycle', not to its station and onto it" ;;
esac
mounted=$(lines state duel_worker | awk '$4 == "Custom5" { print $2; exit }')
[ "$(lines attach duel_worker | awk '{ print $4, $5 }')" = "duel_station LeftHand" ] ||
  report "the worker did not take the station in its left hand"
shots=$(awk -v from="$mounted" '$1 == "hit" && $2 > from && $3 == "duel_worker" && $4 == "char_hero" && $5 == "duel_station_shot"' ai_duels_combat.txt | grep -c .)
[ "$shots" -ge 3 ] || report "the worker fired $shots station shots at the player, not three"

# The turrets: the enemy one leaves its attack once the player is gone; the allied one fights
# on the player's side.
turret=$(lines state duel_turret | awk '{ printf "%s ", $4 }')
case $turret in
Attack\ ?*) ;;
*) report "the turret went through '$turret', not out of its attack" ;;
esac
awk '$1 == "hit" && $3 == "duel_turret_ally" && $4 == "duel_dummy"' ai_duels_combat.txt | grep -q . ||
  report "the allied turret never shot the enemy in its sight"
! awk '$1 == "hit" && $3 == "duel_turret_ally" && $4 == "char_hero"' ai_duels_combat.txt | grep -q . ||
  report "the allied turret shot the player"

# The combat prototype under the player's blows: guarded and wounded.
reactions=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "duel_prototype" { print $6 }' ai_duels_combat.txt | sort -u | tr '\n' ' ')
[ "$reactions" = "hit none " ] || report "the prototype answered the player's blows with '$reactions', not a guard and a wound"

# The hunter: its cloak, and slashes that each run their minimum state duration (60 frames).
lines skill duel_hunter | grep -q ' 0xB6C1A1CE ' || report "the hunter never cloaked"
gaps=$(lines skill duel_hunter | awk '$4 == "duel_hunter_slash" { if (last) printf "%d ", $2 - last; last = $2 }')
[ -n "$gaps" ] || report "the hunter slashed fewer than twice"
for gap in $gaps; do
  [ "$gap" -ge 58 ] || report "the hunter started a slash $gap frames after its last (gaps: $gaps)"
done

# The keeper: its first shot starts closer to the player than the distance it holds and ends at
# that distance; every shot ends where it holds.
kept=$(lines keep duel_keeper | awk '$4 == "duel_keeper_shot" { print $5, $6 }')
[ "$(printf '%s\n' "$kept" | grep -c .)" -ge 4 ] || report "the keeper's shots held no distance"
printf '%s\n' "$kept" | head -n 1 | awk '{ exit !($2 < $1 - 50) }' || report "the keeper's first shot did not start closer than it holds"
printf '%s\n' "$kept" | awk 'NR % 2 == 0 { d = $2 - $1; if (d < -5 || d > 5) bad = 1 } END { exit bad }' ||
  report "a shot of the keeper did not end at the distance it held"
exit 0
