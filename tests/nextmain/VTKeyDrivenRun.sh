#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 200 frames at 320 x 180 with the input
# script that prints the player's position, walks, prints it again, locks the demo enemy and
# walks as long again with the block key held: the run exits 0, logs the state's activation,
# two different positions for the free walk and no more than a step between the two around the
# blocked walk (the held block pose keeps the player in place), writes a PNG and a shape report
# that lists the enemy marker's sheet; its combat report shows the block the held key starts and
# the parry the walk key held with it asks for, under the key-driven state's names. Runs in a
# temporary copy of data/.
# Usage: VTKeyDrivenRun.sh <vantrel> <input script>
set -u
output=$("$1" --headless --size 320x180 --gamemode KeyDriven --frames 200 --input-script "$2" --screenshot key_driven.png \
  --shape-report key_driven_shapes.txt --combat-report key_driven_combat.txt 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output" | tail -n 20
  echo "vantrel exited with $status"
  exit 1
fi
fail() {
  printf '%s\n' "$output" | grep -i "MainGameState\|Player Position\|error" | tail -n 20
  echo "$1"
  exit 1
}
printf '%s\n' "$output" | grep -q "MainGameState activated: Frameindex: " || fail "the log lacks the activation of \"Main\""
positions=$(printf '%s\n' "$output" | grep -o "Player Position: ([^)]*)" | sort -u | wc -l)
[ "$positions" -ge 2 ] || fail "the position key printed $positions different positions, not two"
# The four presses of the position key, in order (each press prints its line once in the log):
# the walk between the first two moves the player, the blocked one between the last two not.
printed=$(printf '%s\n' "$output" | grep "onEventKeyPressed.*Player Position: (" | sed 's/.*Player Position: (\([^)]*\)).*/\1/' | tr -d ',')
[ "$(printf '%s\n' "$printed" | wc -l)" -eq 4 ] || fail "the position key printed $(printf '%s\n' "$printed" | wc -l) positions, not four"
distance() { printf '%s\n' "$printed" | awk -v a="$1" -v b="$2" 'NR == a { x = $1; y = $2; z = $3 } NR == b { printf "%d", sqrt(($1 - x) ^ 2 + ($2 - y) ^ 2 + ($3 - z) ^ 2) }'; }
walked=$(distance 1 2)
blocked=$(distance 3 4)
[ "$walked" -ge 100 ] || fail "the free walk moved the player $walked units, not 100 or more"
[ "$blocked" -le 20 ] || fail "with the block key held the walk moved the player $blocked units, more than 20"
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
if [ "$(head -c 4 key_driven.png 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
  echo "no PNG screenshot was written"
  exit 1
fi
if ! grep -q "sheet_enemy_marker" key_driven_shapes.txt; then
  head -n 40 key_driven_shapes.txt
  echo "the shape report lacks the enemy marker of the locked demo enemy"
  exit 1
fi
# The held block key starts the block ("evade_block", the hero's blocking skill) and the walk
# back held with it the downward parry.
starts() { grep -c "^skill [0-9]* char_hero $1 $2\$" key_driven_combat.txt; }
[ "$(starts evade_block player_block)" -ge 1 ] || fail "the combat report lacks the player's block: $(cat key_driven_combat.txt)"
[ "$(starts parry_down player_block_parry_high)" -ge 1 ] || fail "the combat report lacks the player's parry: $(cat key_driven_combat.txt)"
exit 0
