#!/bin/sh
# The game mode "Arenas" at 160 x 90: every enemy family of the shipped data, the five bosses and
# a melee and a ranged drone stand in the arena around the player and keep fighting it for 600
# frames: each of them starts its attack skill at least three times, which they do only in their
# attack states (the turret only once its barrel has found the player); the level's objects log
# the events fired on them, the skill's start 0x50A6DB05 among them. The combat report names the
# skill: each starts the attack skill of its behaviour's skill entries ("arena_slash", the
# bosses' and the ranged drone's "arena_boss_sweep"), which only the attack state chooses. Their
# blows strike by their volume: every hit lies within its blow's reach, and every one strikes the
# player (all arena actors are of one faction, so none is hostile to another); the arena's blows
# take no health, so the player stays alive for the run (its share of health taken stays below 1). No property is missing on the way. Runs
# in a temporary copy of data/.
# Usage: VTShippedPlayArenas.sh <vantrel>
set -u
output=$("$1" --headless --gamemode Arenas --size 160x90 --frames 600 --combat-report arenas_combat.txt 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output" | tail -n 20
  echo "vantrel exited with $status"
  exit 1
fi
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
  boss_* | drone_ranged) attack=arena_boss_sweep ;;
  *) attack=arena_slash ;;
  esac
  starts=$(grep -c "^skill [0-9]* arena_$family [^ ]* $attack\$" arenas_combat.txt)
  if [ "$starts" -lt 3 ]; then
    echo "arena_$family started its attack skill $attack $starts times, not at least three"
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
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
