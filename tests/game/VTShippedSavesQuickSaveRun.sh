#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 130 frames at 160 x 90 with the input
# script that prints the player's position, quick-saves, walks, prints the new position, quick-
# loads and prints the position again, in a copy of data/ without a save folder: the run exits
# 0, the quick save makes the folder and its file, no save is reported unwritten, the walk moves
# the player and the load puts it back where it was saved.
# Usage: VTShippedSavesQuickSaveRun.sh <vantrel> <input script>
set -u
rm -rf saves
output=$("$1" --headless --size 160x90 --gamemode KeyDriven --frames 130 --input-script "$2" 2>&1)
status=$?
fail() {
  printf '%s\n' "$output" | grep -i "Player Position\|save game\|error" | tail -n 20
  echo "$1"
  exit 1
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -f saves/quicksave ] || fail "the quick save made no file in a new save folder"
[ "$(head -c 4 saves/quicksave | od -An -tx1 | tr -d ' \n')" != "" ] || fail "the quick save is empty"
printf '%s\n' "$output" | grep -q "Could not write the save game" && fail "a save was not written"
positions=$(printf '%s\n' "$output" | grep "onEventKeyPressed.*Player Position: " | sed 's/.*Player Position: //')
[ "$(printf '%s\n' "$positions" | wc -l)" -eq 3 ] || fail "the position key printed $(printf '%s\n' "$positions" | wc -l) positions, not 3"
saved=$(printf '%s\n' "$positions" | sed -n 1p)
walked=$(printf '%s\n' "$positions" | sed -n 2p)
loaded=$(printf '%s\n' "$positions" | sed -n 3p)
[ "$walked" != "$saved" ] || fail "the walk did not move the player from $saved"
[ "$loaded" = "$saved" ] || fail "the quick load put the player at $loaded, not where it was saved ($saved)"
exit 0
