#!/bin/sh
# The game mode "Arenas" at 160 x 90: every enemy family of the shipped data stands in the
# arena around the player, and within 150 frames each of them but the turret starts a skill,
# which an enemy does only in its attack state; the level's objects log the events fired on
# them, the skill's start 0x50A6DB05 among them. (The turret engages only what its perception
# finds in front of its barrel and does not engage in this run yet.) No property is missing on
# the way, but for the camera's and the application module's, which the game's camera and
# module steps animate and read and which their own work adds. Runs in a temporary copy of
# data/.
# Usage: VTShippedPlayArenas.sh <vantrel>
set -u
output=$("$1" --headless --gamemode Arenas --size 160x90 --frames 150 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output" | tail -n 20
  echo "vantrel exited with $status"
  exit 1
fi
missing=0
for family in aggressive passive combatprototype combatlimbsprototype agile heavy workerranged roboticdog nanomass \
  securityagile hazardfire zombie android statue governmentpatrol newgovernmentpatrol hunter scavenger nanobeast robot \
  general; do
  if ! printf '%s\n' "$output" | grep -q "event 0x50A6DB05 on arena_$family\$"; then
    echo "arena_$family started no skill: it never reached its attack state"
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
unexpected=$(printf '%s\n' "$output" | grep "no property 0x" |
  grep -v "no property 0xE019F2AC on 'GameObject'\|no property 0x99029CA9 on 'CameraController'" |
  grep -v "no property 0xA78A85FD on 'CameraController'")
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
