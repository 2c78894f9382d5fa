#!/bin/sh
# Runs the game headless in the game mode "UIDemo" (the action-driven state) for 260 frames at
# 160 x 90 with the input script in which the player presses the light and then the heavy
# attack: the run exits 0 and the combat report shows the player's light attack starting its
# first skill of the light combo, and the heavy attack its first heavy skill, each in answer to
# its press. Runs in a temporary copy of data/.
# Usage: VTShippedCombatActionDrivenRun.sh <vantrel> <input script>
set -u
output=$("$1" --headless --size 160x90 --gamemode UIDemo --frames 260 --input-script "$2" \
  --combat-report action_combat.txt 2>&1)
status=$?
fail() {
  printf '%s\n' "$output" | grep -i "ASSERTION\|error" | tail -n 20
  echo "$1: $(cat action_combat.txt 2>/dev/null)"
  exit 1
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s action_combat.txt ] || fail "no combat report was written"
# "skill <frame> <actor> <asked name> <skill>": the light press at frame 130, the heavy at 200.
awk '$1 == "skill" && $3 == "char_hero" && $4 == "0xDEA407CB" && $5 == "player_attack_light_1" && $2 >= 128 && $2 <= 134 { found = 1 }
  END { exit !found }' action_combat.txt || fail "the light attack's press started no light attack"
awk '$1 == "skill" && $3 == "char_hero" && $4 == "0x1436851A" && $5 == "player_attack_heavy_1" && $2 >= 198 && $2 <= 204 { found = 1 }
  END { exit !found }' action_combat.txt || fail "the heavy attack's press started no heavy attack"
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
exit 0
