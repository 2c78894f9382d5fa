#!/bin/sh
# The game mode "Arenas" at 160 x 90: every enemy family of the shipped data, the five bosses and
# a melee and a ranged drone stand in the arena around the player and keep fighting it for 600
# frames: each of them starts skills of its own at least three times, which they do only in
# their attack states (the turret only once its barrel has found the player); the level's
# objects log the events fired on them, the skill's start 0x50A6DB05 among them. The combat
# report names the skill: each actor opens with the attack skill of its behaviour's skill entry
# ("arena_<family>_<blow>") and chains its follow-up (the opening's next combo skill) inside the
# opening's combo window, 0.7 to 1.4 s into it (the bosses' and the ranged drone's sweeps open
# theirs from 0.9 to 1.9 s). Each family draws its own strike
# intervals, so the room does not strike as one. Their blows strike by their volume: every hit
# lies within its blow's reach, and every one strikes the player (all arena actors are of one
# faction, so none is hostile to another); the arena's blows take no health, so the player
# stays alive for the run (its share of health taken stays below 1). No property is missing on
# the way. The combat prototype carries its two guard parts, the raised one apart from the other.
# The player's body reels back from the blows, and the turret's rig follows the bone of it that
# it tracks (the pick report). The ledge on its raised platform leaps toward the player, and each
# leap, which finds no floor where it leads, stops at the platform's edge ("edge" lines).
# Runs in a temporary copy of data/.
# Usage: VTShippedPlayArenas.sh <vantrel>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_program "$1" --headless --gamemode Arenas --size 160x90 --frames 600 --combat-report arenas_combat.txt \
  --pick-report arenas_pick.txt --screenshot-at 30:arenas_30.png --screenshot-at 45:arenas_45.png \
  --screenshot-at 120:arenas_120.png
missing=0
for family in aggressive passive combatprototype combatlimbsprototype agile heavy workerranged roboticdog nanomass \
  securityagile hazardfire zombie android statue governmentpatrol newgovernmentpatrol hunter scavenger nanobeast robot \
  turret general boss_baseboss boss_bosssecurity boss_bossnanomonster boss_bossgodmother boss_bossmarauder \
  drone_melee drone_ranged; do
  if ! printf '%s\n' "$output" | grep -q "event 0x50A6DB05 on arena_$family\$"; then
    echo "arena_$family started no skill: it never reached its attack state"
    missing=1
  fi
  case $family in
  boss_*) own=arena_${family#boss_}_ ;;
  *) own=arena_${family}_ ;;
  esac
  starts=$(grep -c "^skill [0-9]* arena_$family [^ ]* $own[a-z]*\$" arenas_combat.txt)
  if [ "$starts" -lt 3 ]; then
    echo "arena_$family started skills of its own ($own*) $starts times, not at least three"
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
# skill <frame> <actor> <asked name> <skill>: a follow-up starts only inside its opening's combo
# window (frames of 1/60 s; a frame either side for the step the window opens or closes in).
combos=$(awk '$1 != "skill" { next }
  !($3 in opening) { opening[$3] = $5 }
  $5 == opening[$3] { opened[$3] = $2; next }
  {
    gap = $2 - opened[$3]
    sweep = ($3 ~ /^arena_boss_/ || $3 == "arena_drone_ranged")
    low = sweep ? 54 : 42; high = sweep ? 114 : 84
    if (!(gap > low - 1 && gap <= high + 1)) { print "follow-up outside its window: " $0 " (opened at " opened[$3] ")"; bad = 1 }
    chained[$3] = 1
  }
  END { n = 0; for (a in chained) n++; print "chained " n; exit bad }' arenas_combat.txt)
status=$?
printf '%s\n' "$combos" | grep -v "^chained" | head -n 10
chained=$(printf '%s\n' "$combos" | sed -n 's/^chained //p')
if [ "$status" -ne 0 ] || [ "${chained:-0}" -lt 5 ]; then
  echo "the actors chained $chained combos inside their windows, not at least five"
  exit 1
fi
# The room does not strike as one: every actor opens at once as it enters its attack state (at
# the level's start), but after that each waits its own drawn interval, so that no frame sees
# more than four actors start a skill.
crowd=$(awk '$1 == "skill" && seen[$3]++ > 1 { n[$2]++ } END { m = 0; for (f in n) if (n[f] > m) m = n[f]; print m }' arenas_combat.txt)
if [ "$crowd" -gt 4 ]; then
  echo "$crowd actors started a skill on one frame after their first: the room strikes as one"
  exit 1
fi
# edge <frame> <actor> <skill>: the ledge's leaps off its platform each stop at its edge.
leaps=$(grep -c "^skill [0-9]* arena_ledge arena_ledge_leap arena_ledge_leap\$" arenas_combat.txt)
edges=$(grep -c "^edge [0-9]* arena_ledge arena_ledge_leap\$" arenas_combat.txt)
if [ "$leaps" -lt 1 ] || [ "$edges" -ne "$leaps" ]; then
  echo "of the ledge's $leaps leaps $edges stopped at its platform's edge"
  exit 1
fi
# state <frame> <actor> <state>: the report names the states the actors enter.
grep -q "^state [0-9]* arena_[a-z_]* [A-Za-z0-9]*\$" arenas_combat.txt || {
  echo "the combat report names no AI state change"
  exit 1
}
# hit <frame> <attacker> <victim> <skill> <outcome> <health change> <distance> <reach>
far=$(awk '$1 == "hit" && $8 + 0 > $9 + 0' arenas_combat.txt)
if [ -n "$far" ]; then
  printf '%s\n' "$far" | head -n 10
  echo "blows struck beyond their reach"
  exit 1
fi
astray=$(awk '$1 == "hit" && $3 != "char_hero" && $4 != "char_hero"' arenas_combat.txt)
if [ -n "$astray" ]; then
  printf '%s\n' "$astray" | head -n 10
  echo "blows struck actors their owners are not hostile to"
  exit 1
fi
grep -q "^hit [0-9]* arena_[a-z_]* char_hero " arenas_combat.txt || {
  echo "no blow of the arena struck the player"
  exit 1
}
if ! awk '$1 == "hit" && $4 == "char_hero" { taken -= $7 } END { exit !(taken < 1) }' arenas_combat.txt; then
  echo "the arena's blows took all of the player's health"
  exit 1
fi
# frame <N> <object> <u> <v> <hit|miss> <picked> <depth>: the player's drawn body (its pelvis)
# against its place, where its inventory double stands. Upright, both are as far from the
# camera; reeling back from the blows, the body's middle comes nearer the camera behind it.
reel=$(awk '$1 == "frame" && ($3 == "char_hero" || $3 == "char_hero_inventory") { depth[$2, $3] = $8; drawn[$2, $3] = $6 }
  END {
    if (drawn[30, "char_hero"] != "hit" || drawn[45, "char_hero"] != "hit") { print "the player is not drawn at frames 30 and 45"; exit 1 }
    upright = depth[30, "char_hero_inventory"] - depth[30, "char_hero"]
    reeling = depth[45, "char_hero_inventory"] - depth[45, "char_hero"]
    if (upright < -2 || upright > 2) { print "the player stands leaning (" upright ") before any blow"; exit 1 }
    if (reeling < 15) { print "the struck player does not reel back (" reeling ")"; exit 1 }
  }' arenas_pick.txt) || {
  printf '%s\n' "$reel"
  exit 1
}
# look <N> <object> <bone> <target> <aim yaw> <aim pitch> <target yaw> <target pitch>: the
# turret's rig aims at the player from the start; the blows reel the player's body back, which
# moves the bone the rig tracks aside, and the rig turns after it at its tracking speed: by frame
# 120 it aims within a degree of it again.
track=$(awk '$1 == "look" && $3 == "arena_turret" && $5 == "char_hero" { aim[$2] = $6; target[$2] = $8; seen[$2] = 1 }
  function apart(a, b) { return a > b ? a - b : b - a }
  END {
    if (!seen[30] || !seen[45] || !seen[120]) { print "the turret tracks the player at none of frames 30, 45 and 120"; exit 1 }
    if (apart(aim[30], target[30]) > 1) { print "the turret does not aim at the player at first (" aim[30] " for " target[30] ")"; exit 1 }
    if (apart(target[45], target[30]) < 2) { print "the reeling player did not move the tracked bone (" target[30] " to " target[45] ")"; exit 1 }
    if (apart(aim[120], aim[30]) < 2 || apart(aim[120], target[120]) > 1) {
      print "the rig of the turret did not follow the tracked bone: it aims at " aim[30] ", then " aim[120] " for " target[120]; exit 1 }
  }' arenas_pick.txt) || {
  printf '%s\n' "$track"
  exit 1
}
# The combat prototype's guard parts are bones of its skeleton and gear pieces among its
# children; its raised guard sets their layout apart once (the layout's event 0x726B997A).
if printf '%s\n' "$output" | grep -q "has no guard part"; then
  printf '%s\n' "$output" | grep "has no guard part"
  echo "an arena actor lacks its guard parts"
  exit 1
fi
printf '%s\n' "$output" | grep -q "event 0x726B997A on arena_combatprototype\$" || {
  echo "the combat prototype's guard parts took no layout"
  exit 1
}
unexpected=$(printf '%s\n' "$output" | grep "no property 0x")
if [ -n "$unexpected" ]; then
  printf '%s\n' "$unexpected"
  echo "the run reached for properties nobody keeps"
  exit 1
fi
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  printf '%s\n' "$output" | grep -A1 "ASSERTION FAILED" | head -n 10
  echo "the run hit a failed assertion"
  exit 1
fi
