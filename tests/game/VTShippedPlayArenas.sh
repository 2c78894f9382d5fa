#!/bin/sh
# The game mode "Arenas" at 160 x 90: every enemy family of the shipped data, the five bosses and
# a melee and a ranged drone stand in the arena around the player, and within 150 frames each of
# them starts a skill, which they do only in their attack states (the turret only once its barrel
# has found the player); the level's objects log the events fired on them, the skill's start 0x50A6DB05 among
# them. The combat report names the skill: each starts the attack skill of its behaviour's skill
# entries ("arena_slash", the bosses' and the ranged drone's "arena_boss_sweep"), which only the
# attack state chooses. No property is missing on the way. Runs in a temporary copy of data/.
# Usage: VTShippedPlayArenas.sh <vantrel>
set -u
output=$("$1" --headless --gamemode Arenas --size 160x90 --frames 150 --combat-report arenas_combat.txt 2>&1)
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
  if ! grep -q "^skill [0-9]* arena_$family [^ ]* $attack\$" arenas_combat.txt; then
    echo "arena_$family never started its attack skill $attack"
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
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
