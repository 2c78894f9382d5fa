#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 180 frames at 320 x 180 with the input
# script that prints the player's position, walks, prints it again and locks the demo enemy:
# the run exits 0, logs the state's activation and two different positions, writes a PNG and a
# shape report that lists the enemy marker's sheet. Runs in a temporary copy of data/.
# Usage: VTKeyDrivenRun.sh <vantrel> <input script>
set -u
output=$("$1" --headless --size 320x180 --gamemode KeyDriven --frames 180 --input-script "$2" --screenshot key_driven.png \
  --shape-report key_driven_shapes.txt 2>&1)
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
