#!/bin/sh
# Runs the game headless in the game mode "GameplayRules" for 120 frames at 320 x 180: the
# test level gives the player three full batteries, none protected, and the experience for
# one level-up. The energy rules lose the batteries one after the other and the level-up rule
# counts the affordable level-up, both in the default log.
# Runs in a temporary copy of data/. Usage: VTEnergyRuleRun.sh <vantrel>
set -u
output=$("$1" --headless --size 320x180 --gamemode GameplayRules --frames 120 2>&1)
status=$?
printf '%s\n' "$output" | grep -E "Battery lost|Level-ups available|SetUpPlayerForRules" | head -n 20
if [ "$status" -ne 0 ]; then
  echo "vantrel exited with $status"
  exit 1
fi
for line in "Battery lost: 2 left" "Level-ups available: 1"; do
  if ! printf '%s\n' "$output" | grep -q "$line"; then
    echo "the log lacks \"$line\""
    printf '%s\n' "$output" | tail -n 20
    exit 1
  fi
done
