#!/bin/sh
# The engine's on-screen keyboard and annotation overlay draw their sheets while they are on
# the game-state stack. Two headless runs of 5 frames at 320 x 180, each in a game mode written
# here whose start state is one of the two: the shape report of the first shows the keyboard's
# panel and keys and no annotation overlay, that of the second the overlay's panel and no
# keyboard; both runs exit 0 and their pictures differ.
# Runs in a temporary copy of data/. Usage: VTHudLeftStepsEngineSheetsRun.sh <vantrel>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
run() {
  printf '{\n  "startLevel": "ui_demo",\n  "state": "%s"\n}\n' "$2" > "gamemodes/EngineSheet$2.gamemode.json"
  run_program "$1" --headless --gamemode "EngineSheet$2" --frames 5 --size 320x180 --screenshot "$2.png" --shape-report "$2.shapes"
  if [ ! -f "$2.shapes" ] || [ "$(head -c 4 "$2.png" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
    echo "the run with $2 wrote no shape report or no PNG"
    exit 1
  fi
}
expect() {
  if ! grep -q "^$2 " "$1.shapes"; then
    grep "sheet_virtual_keyboard\|sheet_annotation" "$1.shapes" | head -n 5
    echo "$1 does not show $2"
    exit 1
  fi
}
refuse() {
  if grep -q "$2" "$1.shapes"; then
    echo "$1 shows $2"
    exit 1
  fi
}
run "$1" VirtualKeyboardGameState
expect VirtualKeyboardGameState /sheet_virtual_keyboard
expect VirtualKeyboardGameState sheet_virtual_keyboard/vk_panel
expect VirtualKeyboardGameState vk_panel/vk_key_q
expect VirtualKeyboardGameState vk_panel/vk_key_space
refuse VirtualKeyboardGameState sheet_annotation
run "$1" AnnotationGameState
expect AnnotationGameState /sheet_annotation
expect AnnotationGameState annotation_panel/annotation_title
refuse AnnotationGameState sheet_virtual_keyboard
if cmp -s VirtualKeyboardGameState.png AnnotationGameState.png; then
  echo "the keyboard and the annotation overlay look the same on screen"
  exit 1
fi
