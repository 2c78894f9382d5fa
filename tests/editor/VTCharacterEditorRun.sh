#!/bin/sh
# The character editor as a player meets it, headless at 320 x 180 from the front-end menu (no
# game mode). A run of 370 frames with new_game_editor.input starts a new game and stops in the
# editor: the log holds "Pushing game state 'CharacterEditor'", and its last picture shows an
# editor page over the level (the picture check: the navigation bar and the page's panels where
# the picture taken before the editor opened shows the level). A run of 600 frames with
# new_game_level.input finishes the editor and leaves the level through its exit: the loading state
# is pushed after the editor's push. Neither run fails an assertion.
# Runs in a temporary copy of data/.
# Usage: VTCharacterEditorRun.sh <vantrel> <editor input> <level input> <picture check>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|Input script"

# run_game <frames> <input script> <frame:picture> <last picture>
run_game() {
  output=$("$vantrel" --headless --size 320x180 --frames "$1" --input-script "$2" --screenshot-at "$3" --screenshot "$4" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "vantrel exited with $status"
    exit 1
  fi
  for picture in "${3#*:}" "$4"; do
    if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
      echo "no PNG screenshot was written to $picture"
      exit 1
    fi
  done
}

vantrel=$1
run_game 370 "$2" 320:before_editor.png editor.png
expect "Pushing game state 'CharacterEditor'"
expect_no_assertion
expect_pictures_differ before_editor.png editor.png "the editor changed nothing on screen"
"$4" before_editor.png editor.png || exit 1

run_game 600 "$3" 320:before_editor.png level.png
expect "Pushing game state 'CharacterEditor'"
expect_no_assertion
editor_line=$(printf '%s\n' "$output" | grep -n "Pushing game state 'CharacterEditor'" | head -n 1 | cut -d: -f1)
loading_line=$(printf '%s\n' "$output" | grep -n "Pushing game state 'LevelLoading'" | tail -n 1 | cut -d: -f1)
if [ -z "$loading_line" ] || [ "$loading_line" -lt "$editor_line" ]; then
  printf '%s\n' "$output" | grep -i "$log_context" | tail -n 20
  echo "the first level was not loaded behind the loading screen after the editor"
  exit 1
fi
