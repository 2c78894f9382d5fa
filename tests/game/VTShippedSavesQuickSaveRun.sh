#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 130 frames at 160 x 90 with the input
# script that prints the player's position, quick-saves, walks, prints the new position, quick-
# loads and prints the position again, in a copy of data/ without a save folder: the run exits
# 0, the quick save makes the folder and its file, no save is reported unwritten, the walk moves
# the player and the load puts it back where it was saved. A second run, in the game mode
# "UIDemo" for 570 frames, closes the level's keypad with the pad's B (the keypad is gone by
# frame 12, its abort announced once) and asks for an autosave, which writes the save slot's
# file "autosave0" beside the quick save, with the game's file type at its start. The quick save's
# run plays alike at 640 x 360 (the autosave's is played so by the menu load's test).
# Usage: VTShippedSavesQuickSaveRun.sh <vantrel> <quick save input script> <autosave input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
rm -rf saves
output=$("$1" --headless --size 160x90 --gamemode KeyDriven --frames 130 --input-script "$2" --shape-report quick_loaded.txt 2>&1)
status=$?
fail() {
  printf '%s\n' "$output" | grep -i "Player Position\|save game\|error" | tail -n 20
  echo "$1"
  exit 1
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -f saves/quicksave ] || fail "the quick save made no file in a new save folder"
[ -s saves/quicksave ] || fail "the quick save is empty"
printf '%s\n' "$output" | grep -q "Could not write the save game" && fail "a save was not written"
positions=$(printf '%s\n' "$output" | grep "onEventKeyPressed.*Player Position: " | sed 's/.*Player Position: //')
[ "$(printf '%s\n' "$positions" | wc -l)" -eq 3 ] || fail "the position key printed $(printf '%s\n' "$positions" | wc -l) positions, not 3"
saved=$(printf '%s\n' "$positions" | sed -n 1p)
walked=$(printf '%s\n' "$positions" | sed -n 2p)
loaded=$(printf '%s\n' "$positions" | sed -n 3p)
[ "$walked" != "$saved" ] || fail "the walk did not move the player from $saved"
[ "$loaded" = "$saved" ] || fail "the quick load put the player at $loaded, not where it was saved ($saved)"
expect_alike quick_loaded.txt "$1" --headless --gamemode KeyDriven --frames 130 --input-script "$2"
[ "$(printf '%s\n' "$alike_output" | grep "onEventKeyPressed.*Player Position: " | sed 's/.*Player Position: //')" = "$positions" ] ||
  fail "at 640 x 360 the position key printed other positions than $(printf '%s' "$positions" | tr '\n' ' ')"

output=$("$1" --headless --size 160x90 --gamemode UIDemo --frames 570 --input-script "$3" --shape-report-at 12:keypad_closed.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status in the autosave run"
grep -q "^sheet_keypad/keypad_panel " keypad_closed.txt && fail "the pad's B did not close the level's keypad"
[ "$(printf '%s\n' "$output" | grep -c "event KeypadAborted on demo_keypad_panel")" -eq 1 ] ||
  fail "the keypad's abort was not announced once"
[ -f saves/autosave0 ] || fail "the autosave wrote no file into save slot 0"
[ "$(head -c 4 saves/autosave0 | od -An -tx1)" = "$(head -c 4 saves/quicksave | od -An -tx1)" ] ||
  fail "the slot's file does not begin with the game's save file type"
printf '%s
' "$output" | grep -q "Could not write the save game" && fail "the autosave was not written"
exit 0
