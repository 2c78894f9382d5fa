#!/bin/sh
# The character editor as a player meets it, headless at 320 x 180 from the front-end menu (no
# game mode), in one run of 620 frames with new_game_level.input, which repeats
# new_game_editor.input line by line (a new game started: its sequence asks for the editor and
# takes the game into the UI demo behind the loading screen) and then finishes the editor, which
# leaves by itself at the end of the finish's fade-out; the hero then walks into the exit of
# "ui_demo". At frame 370, where a run with the editor input alone stops in the editor, the log
# holds "Pushing game state 'CharacterEditor'" and the picture shows an editor page over the
# level (the picture check: the navigation bar and the page's panels, against the picture taken at
# frame 320, before the editor showed, while the loading screen fades), and the hero stands in
# the middle of the editor's frame, seen through the editor camera, in the outfit chosen (the
# pictures at 380 and 383 show the second outfit, the one at 386 the sixth: the middle's hue
# changes with it, far more than over the three frames before while the camera glides alike to
# the outfit page's view), and the hero's head wears the head preset's look: its hair stands apart
# from its face in colour in the pictures at 338 (the first preset), 343 (the third) and 346 (the
# first again), and its colour moves with the third preset far more than between the two of the
# first; by the end the loading
# state is pushed after the editor's push, and the exit of "ui_demo" has taken the game on into
# "city_center", whose content and tutorial sheet are read; there, once the action-driven state is
# in front again after the loading screen, the level's beacon shows its AR hint panel and none of
# the editor's sheets is left (the shape report of the last frame), and the pick report shows the
# hero inside the exit volume of "ui_demo" in the frame it fired. The run fails no assertion,
# sets no property a shape lacks and reports no model without a mesh (the outfits it dresses the
# hero in), and it plays alike at 640 x 360 (the editor input alone is played so by the screens'
# sizes run). On the way the player's choices show on the editor's
# pages as they are made: a head preset clicked gives its story (frame 343) and Backspace takes
# it back to the first (346); the pad's cross and A take the outfit right of and below the one
# clicked (386); up on the cross puts the focus from the head preset on the chosen gender (392);
# and before the finish the page shows the female scavenger (395); a click on "Randomise" while
# the finish key is held (400) draws the hero a new head, whose hair changes colour in the
# pictures (393 and 399 the same, 405 drawn anew), and leaves the finish running. In the level the pad moves the
# keypad's selection, right on the cross (536) and down with the left stick (546). At 640 x 360
# the editor's skin page (370) and head page (395) read over the hero the editor camera shows,
# and the loading
# screen in front of "city_center" reads at frame 580: the level's title, the hint and
# "Loading..." over its background; in the last frame the screen, fading in again before it
# goes, covers the level's HUD, none of which shows through.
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
run_game 620 "$3" 320:before_editor.png level.png --screenshot-at 370:editor.png --screenshot-at 380:look.png \
  --screenshot-at 383:look_same.png --screenshot-at 386:look_new.png --screenshot-at 338:preset_first.png \
  --screenshot-at 343:preset_other.png --screenshot-at 346:preset_back.png --shape-report level_shapes.txt \
  --pick-report level_picks.txt --shape-report-at 343:preset.txt --shape-report-at 346:undone.txt \
  --shape-report-at 386:outfit.txt --shape-report-at 392:gender_focus.txt --shape-report-at 395:chosen.txt \
  --shape-report-at 536:keypad_right.txt --shape-report-at 546:keypad_down.txt --screenshot-at 393:look_before_draw.png \
  --screenshot-at 399:look_still.png --screenshot-at 405:look_drawn.png
expect "Pushing game state 'CharacterEditor'"
expect_no_assertion
# The menu's hover on the way restyles whole groups of shapes by property name (a save slot's
# details, its bare decorations among them): every shape it names takes the property.
expect_absent "no property 0x" "a shape the run restyled lacks the property it was set by"
# The outfits the editor dresses the hero in are body parts its skeleton's parts draw: none of
# their models is missing a mesh.
expect_absent "names no mesh" "the run reports a model without a mesh: $(printf '%s\n' "$output" | grep -m 1 "names no mesh")"
if [ "$(head -c 4 editor.png 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
  echo "no PNG screenshot was written to editor.png"
  exit 1
fi
expect_pictures_differ before_editor.png editor.png "the editor changed nothing on screen"
"$4" before_editor.png editor.png look.png look_same.png look_new.png preset_first.png preset_other.png preset_back.png \
  look_before_draw.png look_still.png look_drawn.png || exit 1

# chosen_cells <shape report>: "<grid> <row>/<cell>" for each cell of the editor's grids that
# shows its chosen mark (the big head grid has no rows: "<grid> <cell>").
chosen_cells() {
  awk '$1 ~ /^_grid/ { grid = $1 } $1 ~ /^row_[0-9]+\/col_[0-9]+$/ || $1 ~ /^shape_grid_big\/col_[0-9]+$/ { cell = $1 }
       $1 ~ /^col_[0-9]+\/img_active$/ { print grid, cell }' "$1"
}
# expect_choice <shape report> <frame> <heading or -> <chosen cell or -> <shape or -> <reason>
expect_choice() {
  if { [ "$3" != "-" ] && ! grep -q "^shape_header/txt_value_header - \"$3\" " "$1"; } ||
    { [ "$4" != "-" ] && ! chosen_cells "$1" | grep -q -x -F "$4"; } ||
    { [ "$5" != "-" ] && ! grep -q "^$5 " "$1"; }; then
    grep "txt_value_header\|_active \|_hover " "$1" | head -n 10
    chosen_cells "$1"
    echo "frame $2: $6"
    exit 1
  fi
}
expect_choice preset.txt 343 "The Engineer" "_grid_presets_big/shape_grid_big shape_grid_big/col_2" \
  shape_button_female/_active "the clicked head preset and its story are not chosen, or the clicked gender is not"
expect_choice undone.txt 346 "The Drifter" "_grid_presets_big/shape_grid_big shape_grid_big/col_0" - \
  "Backspace did not take the head preset back to the one before"
expect_choice outfit.txt 386 "Outfit" "_grid_presets_1/shape_grid row_1/col_2" - \
  "the pad's moves and A on the outfit page did not take the outfit below and right of the clicked one"
expect_choice gender_focus.txt 392 - - shape_button_female/_hover \
  "up on the pad's cross from the head preset did not put the focus on the chosen gender"
expect_choice chosen.txt 395 "The Scavenger" "_grid_presets_big/shape_grid_big shape_grid_big/col_4" \
  shape_button_female/_active "the head page does not show the female scavenger chosen before the finish"

# The pad moves the level's keypad selection from its first key: right on the cross, then down
# with the left stick (the marker stands under the selected key).
# expect_keypad_key <shape report> <frame> <key> <what moved it>
expect_keypad_key() {
  if ! grep -q "^keypad_button_$3/keypad_marker_$3 " "$1"; then
    echo "frame $2: $4 did not move the keypad's selection to key $3: $(grep -o 'keypad_marker_[0-9]*' "$1")"
    exit 1
  fi
}
expect_keypad_key keypad_right.txt 536 01 "the pad's cross right"
expect_keypad_key keypad_down.txt 546 04 "the left stick pushed down"

editor_line=$(printf '%s\n' "$output" | grep -n "Pushing game state 'CharacterEditor'" | head -n 1 | cut -d: -f1)
loading_line=$(printf '%s\n' "$output" | grep -n "Pushing game state 'LevelLoading'" | tail -n 1 | cut -d: -f1)
if [ -z "$loading_line" ] || [ "$loading_line" -lt "$editor_line" ]; then
  printf '%s\n' "$output" | grep -i "$log_context" | tail -n 20
  echo "the level after the first was not loaded behind the loading screen after the editor"
  exit 1
fi
# The level after the first: the city centre, entered through the exit of "ui_demo".
expect "Tutorial sheet of 'city_center' with 2 boards"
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
if ! grep "^trigger 620 ui_demo_exit EventLevelExit " level_picks.txt |
  awk '{ x = $7; y = $8; z = $9; if (x >= -300 && x <= 300 && y >= -100 && y <= 300 && z >= -220 && z <= -100) found = 1 }
       END { exit found ? 0 : 1 }'; then
  grep "^trigger" level_picks.txt
  echo "the hero did not walk into the exit of ui_demo"
  exit 1
fi
# Every text the run showed is in the string tables.
expect_shown_texts level_shapes.txt
expect_alike level_shapes.txt "$vantrel" --headless --frames 620 --input-script "$3" --legible-at 370 --legible-at 395 \
  --legible-at 580 --legible-behind sheet_loading_screen_bg
