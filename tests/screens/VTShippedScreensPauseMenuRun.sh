#!/bin/sh
# The pause menu in the game mode "UIDemo", headless at 160 x 90 for 200 frames with
# pause_menu.input: after the keypad closes, Escape pushes the menu, whose last frame shows the
# pause menu's main page with its options ("Resume", "Options", ...) and not the front end's
# start page nor the world's hint marker over it, the picture differs from the frame before the press, no shown text is a hash or a
# text id, and at 640 x 360 the run plays alike.
# Runs in a temporary copy of data/. Usage: VTShippedScreensPauseMenuRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|menu"
run_vantrel "$1" 160x90 200 "$2" 120:pause_before.png pause_menu.png --shape-report pause_menu.txt
expect_no_assertion
expect_once "Pushing game state 'Menu'" "Escape pushed the menu more than once"
for entry in "continue_game" "options" "exit_game"; do
  if ! grep -q "^menu_main_ingame_entries/[^ ]* $entry " pause_menu.txt; then
    grep "^game_menu_container/\|^menu_main_ingame" pause_menu.txt | head -n 20
    echo "the pause menu's main page lacks its entry '$entry'"
    exit 1
  fi
done
for label in "Resume" "Options"; do
  grep -q "_label label \"$label\" " pause_menu.txt || { echo "the pause menu does not show \"$label\""; exit 1; }
done
# The world's hint marker (the UI demo's beacon) stays behind the menu.
if grep -q "^sheet_ar_hints/panel_ar_hint_parent" pause_menu.txt; then
  echo "the world's hint marker shows over the pause menu"
  exit 1
fi
if grep -q "^game_menu_container/menu_page_press_start " pause_menu.txt; then
  echo "Escape opened the front end's start page instead of the pause menu"
  exit 1
fi
expect_pictures_differ pause_before.png pause_menu.png "the picture did not change when the menu opened"
expect_shown_texts pause_menu.txt
expect_alike pause_menu.txt "$1" --headless --gamemode UIDemo --frames 200 --input-script "$2"
exit 0
