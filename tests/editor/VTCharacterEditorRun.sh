#!/bin/sh
# The character editor as a player meets it, headless at 320 x 180 from the front-end menu (no
# game mode), in one run of 600 frames with new_game_level.input, which repeats
# new_game_editor.input line by line (a new game started: its sequence asks for the editor and
# takes the game into the UI demo behind the loading screen) and then finishes the editor, which
# leaves by itself at the end of the finish's fade-out; the hero then walks into the exit of
# "ui_demo". At frame 370, where a run with the editor input alone stops in the editor, the log
# holds "Pushing game state 'CharacterEditor'" and the picture shows an editor page over the
# level (the picture check: the navigation bar and the page's panels, against the picture taken at
# frame 320, before the editor showed, while the loading screen fades); by the end the loading
# state is pushed after the editor's push, and the exit of "ui_demo" has taken the game on into
# "city_center", whose content and tutorial sheet are read; there, once the action-driven state is
# in front again after the loading screen, the level's beacon shows its AR hint panel and none of
# the editor's sheets is left (the shape report of the last frame), and the pick report shows the
# hero inside the exit volume of "ui_demo" in the frame it fired. The run fails no assertion and
# sets no property a shape lacks, and it plays alike at 640 x 360 (the editor input alone is
# played so by the screens' sizes run), where the loading screen in front of "city_center" reads
# at frame 560: the level's title, the hint and "Loading..." over its background; in the last
# frame the screen, fading in again before it goes, covers the level's HUD, none of which shows
# through.
# Runs in a temporary copy of data/.
# Usage: VTCharacterEditorRun.sh <vantrel> <editor input> <level input> <picture check>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|Input script"

# run_game <frames> <input script> <frame:picture> <last picture> [options...]
run_game() {
  frames=$1 input=$2 at=$3 last=$4
  shift 4
  run_program "$vantrel" --headless --size 320x180 --frames "$frames" --input-script "$input" --screenshot-at "$at" --screenshot "$last" "$@"
  for picture in "${at#*:}" "$last"; do
    if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
      echo "no PNG screenshot was written to $picture"
      exit 1
    fi
  done
}

vantrel=$1
# The frames up to the editor's picture are those of a run with the editor input alone only
# while the level input holds each of its lines.
if grep -v "^#" "$2" | grep -v '^$' | grep -v -x -F -f "$3" | grep -q .; then
  grep -v "^#" "$2" | grep -v -x -F -f "$3" | head -n 5
  echo "the level input does not repeat these lines of the editor input"
  exit 1
fi
if grep -v "^#" "$3" | awk 'NF && $1 < 370' | grep -v -x -F -f "$2" | grep -q .; then
  grep -v "^#" "$3" | awk 'NF && $1 < 370' | grep -v -x -F -f "$2" | head -n 5
  echo "the level input acts before frame 370 where the editor input does not"
  exit 1
fi
run_game 600 "$3" 320:before_editor.png level.png --screenshot-at 370:editor.png --shape-report level_shapes.txt \
  --pick-report level_picks.txt
expect "Pushing game state 'CharacterEditor'"
expect_no_assertion
# The menu's hover on the way restyles whole groups of shapes by property name (a save slot's
# details, its bare decorations among them): every shape it names takes the property.
expect_absent "no property 0x" "a shape the run restyled lacks the property it was set by"
if [ "$(head -c 4 editor.png 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
  echo "no PNG screenshot was written to editor.png"
  exit 1
fi
expect_pictures_differ before_editor.png editor.png "the editor changed nothing on screen"
"$4" before_editor.png editor.png || exit 1

editor_line=$(printf '%s\n' "$output" | grep -n "Pushing game state 'CharacterEditor'" | head -n 1 | cut -d: -f1)
loading_line=$(printf '%s\n' "$output" | grep -n "Pushing game state 'LevelLoading'" | tail -n 1 | cut -d: -f1)
if [ -z "$loading_line" ] || [ "$loading_line" -lt "$editor_line" ]; then
  printf '%s\n' "$output" | grep -i "$log_context" | tail -n 20
  echo "the level after the first was not loaded behind the loading screen after the editor"
  exit 1
fi
# The level after the first: the city centre, entered through the exit of "ui_demo".
expect "Tutorial sheet of 'city_center' with 1 boards"
expect_absent "Cannot read the level content file" "a level entered in the run has content that cannot be read"
# The hint panels are filled when the action-driven state becomes the top state again after the
# loading screen, with the level's content in place.
if ! grep -q "^sheet_ar_hints/panel_ar_hint_parent0 " level_shapes.txt; then
  grep "ar_hint" level_shapes.txt
  echo "the level's beacon shows no AR hint panel once the action-driven state is in front again"
  exit 1
fi
# The editor left at the end of its finish's fade-out: its sheets are gone from the screen.
if grep -q "sheet_character_editor" level_shapes.txt; then
  grep "sheet_character_editor" level_shapes.txt | head -n 5
  echo "the character editor's sheets are still on screen after its finish"
  exit 1
fi
# The hero walked into the exit of "ui_demo" (its box: centre 0 100 -160, half extents 300 200
# 60): the firing stands in the report with where the hero stood in that frame.
if ! grep "^trigger 600 ui_demo_exit EventLevelExit " level_picks.txt |
  awk '{ x = $7; y = $8; z = $9; if (x >= -300 && x <= 300 && y >= -100 && y <= 300 && z >= -220 && z <= -100) found = 1 }
       END { exit found ? 0 : 1 }'; then
  grep "^trigger" level_picks.txt
  echo "the hero did not walk into the exit of ui_demo"
  exit 1
fi
# Every text the run showed is in the string tables.
expect_shown_texts level_shapes.txt
expect_alike level_shapes.txt "$vantrel" --headless --frames 600 --input-script "$3" --legible-at 560 \
  --legible-behind sheet_loading_screen_bg
