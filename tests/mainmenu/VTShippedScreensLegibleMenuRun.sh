#!/bin/sh
# The main menu's credits and a key bound anew, played with menu_credits_rebind.input headless at
# 640 x 360 for 425 frames, where each screen it passes reads on its picture; then a restart that
# starts a new game (new_game_rebound_key.input) and plays the bound key in the level.
# The first start: Enter on "Credits" pushes the credits' game state once, whose sheet shows its
# title and lines at frame 240, and the picture then differs from the main page's (frame 200);
# Escape takes the state off again: at frame 340 no credits show and the main page's "Credits"
# entry is back. On the keyboard's binding page the "Inventory" row shows "[ I ]" before its
# capture (frame 376), where the row under the cursor shows the action's help line, and "[ J ]"
# after J (frame 400), where the cursor has left the row for the legend's back button and the help
# line is gone; leaving the page writes userbindings.json
# into the player's directory (the run's working directory) with "inventory" bound to "J". Every
# text of the main page (200), the credits (240), the gameplay options (360) and the binding page
# (400) reads on the picture of its frame (VTPictureLegibilityCheck).
# The restart (506 frames) engages the player, which loads the stored bindings, and goes through
# a new game and the character editor into the UI demo: there I, the inventory's shipped key,
# opens nothing (frame 494), and J opens the character menu on its gear page, whose texts read.
# A third start plays the options with a pad plugged in (menu_pad_options.input, 465 frames): the
# gameplay options show the focused row's help and the hint line with the pad's buttons below
# their rows (frame 285), so do the video options (315); on the advanced video options the cross
# steps the focused detail level to another value (frames 340 and 355) and on the audio options
# it takes the master volume from 100 % to 95 % (389 and 398); the controls tab shows the
# controller's page with LT and RT to switch pages (427), and its binding list the buttons'
# pictures, the A button for Jump; each of the six screens reads on its picture.
# The starts compare no pictures with a shipped-quality run, so they render through the cheap
# preset (with_cheap_preset). No shown text of any start is a hash or a text id.
# Runs in a temporary copy of data/.
# Usage: VTShippedScreensLegibleMenuRun.sh <vantrel> <menu input script> <new game input script>
#   <pad options input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|menu\|bind"
row="^ID_GUI_INPUT_MAPPING_INVENTORY14/ID_GUI_INPUT_MAPPING_INVENTORY14_value value"
rm -f userbindings.json
run_program with_cheap_preset "$1" --headless --size 640x360 --frames 425 --input-script "$2" \
  --screenshot-at 200:main_page.png --shape-report-at 200:main_page.txt \
  --screenshot-at 240:credits.png --shape-report-at 240:credits.txt --shape-report-at 340:credits_left.txt \
  --screenshot-at 360:options.png --shape-report-at 360:options.txt --shape-report-at 376:before.txt \
  --screenshot-at 400:bindings.png --shape-report-at 400:bindings.txt --shape-report stored.txt
expect_no_assertion
# The cursor rests on binding rows, which draw their highlight border from the HUD's image set.
expect_no_missing_image
expect_once "Pushing game state 'CreditsGameState'" "the credits were pushed more than once"
for text in "Credits" "Vantrel" "Thank you for playing"; do
  grep -q "^credits_backdrop/credits_[a-z]* - \"$text\" " credits.txt || fail "the credits do not show \"$text\""
done
expect_pictures_differ main_page.png credits.png "the picture did not change when the credits came up"
grep -q "^credits_backdrop/" credits_left.txt && fail "Escape left the credits up"
grep -q "/menu_main_start_credits_label label \"Credits\" " credits_left.txt || fail "the main page is not back after the credits"
grep -q "$row \"\[ I \]\" " before.txt || fail "the Inventory row does not show its shipped key I: $(grep "$row" before.txt)"
grep -q "$row \"\[ J \]\" " bindings.txt || fail "J did not become the Inventory row's key: $(grep "$row" bindings.txt)"
help='^menu_page_options_controls_mouse/menu_bindings_help_controls_mouse 0x816000A2 "Open the inventory." '
grep -q "$help" before.txt || fail "the Inventory row under the cursor does not show its help line: $(grep 0x816000A2 before.txt)"
grep -q "0x816000A2" bindings.txt && fail "the help line stays after the cursor left the row for the legend: $(grep 0x816000A2 bindings.txt)"
[ -f userbindings.json ] || fail "leaving the page stored no userbindings.json"
grep -q '"inventory": "J"' userbindings.json || fail "the stored bindings lack inventory on J: $(grep inventory userbindings.json)"
for screen in main_page credits options bindings; do
  expect_legible "$screen.png" "$screen.txt"
done
expect_shown_texts main_page.txt credits.txt credits_left.txt before.txt bindings.txt stored.txt

run_program with_cheap_preset "$1" --headless --size 640x360 --frames 506 --input-script "$3" \
  --shape-report-at 494:pressed_i.txt --screenshot character_menu.png --shape-report character_menu.txt
expect_no_assertion
expect "Pushing game state 'CharacterEditor'"
grep -q "^/sheet_ingame_menu_ui " pressed_i.txt && fail "after the restart I, bound away from the inventory, still opened the menu"
expect_once "Pushing game state 'NextUI'" "the character menu was not opened exactly once"
grep -q '^btn_0/_label - "Gear" ' character_menu.txt || fail "J, the inventory's stored key, did not open the character menu on its gear page"
expect_legible character_menu.png character_menu.txt
expect_shown_texts pressed_i.txt character_menu.txt

run_program with_cheap_preset "$1" --headless --size 640x360 --frames 465 --input-script "$4" \
  --screenshot-at 285:pad_gameplay.png --shape-report-at 285:pad_gameplay.txt \
  --screenshot-at 315:pad_video.png --shape-report-at 315:pad_video.txt --shape-report-at 340:pad_advanced_before.txt \
  --screenshot-at 355:pad_advanced.png --shape-report-at 355:pad_advanced.txt --shape-report-at 389:pad_audio_before.txt \
  --screenshot-at 398:pad_audio.png --shape-report-at 398:pad_audio.txt \
  --screenshot-at 427:pad_controls.png --shape-report-at 427:pad_controls.txt \
  --screenshot pad_bindings.png --shape-report pad_bindings.txt
expect_no_assertion
expect_no_missing_image
grep -q '^menu_header_options_help/0xD90460E1 - "[^"]' pad_gameplay.txt || fail "the gameplay options show no help for the pad's focused row"
grep -q '^0xFC8E2AE8/0x81F8DE39 - "<img image=gui_buttons:[a-z_0-9]* scale=[0-9.]*> Navigate .*Undo changes' pad_gameplay.txt ||
  fail "the gameplay options' hint line does not show the pad's buttons: $(grep '^0xFC8E2AE8/' pad_gameplay.txt)"
grep -q '^game_menu_container/menu_page_options_video ' pad_video.txt || fail "RB on the gameplay options did not turn to the video options"
# value_of <shape report> <row>: the value text the row shows.
value_of() {
  sed -n "s/^$2_[a-z]*\/$2_value value \"\([^\"]*\)\" .*/\1/p" "$1"
}
for page in video_advanced audio; do
  grep -q "^game_menu_container/menu_page_options_$page " "pad_${page#video_}.txt" ||
    fail "the pad did not reach the $page options: $(grep '^game_menu_container/menu_page' "pad_${page#video_}.txt")"
done
detail_before=$(value_of pad_advanced_before.txt general_detail_level)
detail_after=$(value_of pad_advanced.txt general_detail_level)
[ -n "$detail_before" ] && [ -n "$detail_after" ] && [ "$detail_before" != "$detail_after" ] ||
  fail "right on the cross did not change the advanced video options' detail level: '$detail_before', then '$detail_after'"
[ "$(value_of pad_audio_before.txt master_volume)" = "100%" ] && [ "$(value_of pad_audio.txt master_volume)" = "95%" ] ||
  fail "left on the cross did not take the master volume from 100% to 95%: $(value_of pad_audio_before.txt master_volume), then $(value_of pad_audio.txt master_volume)"
grep -q '^sheet_game_menu/0x549FDE81 - "<img image=gui_buttons:btn_lt_64 ' pad_controls.txt ||
  fail "the controller's page does not show LT for switching pages: $(grep '0x549FDE81' pad_controls.txt)"
grep -q '^game_menu_container/menu_page_bindings_controller ' pad_bindings.txt || fail "Y on the controller's page did not open its binding list"
grep -q '^ID_GUI_INPUT_MAPPING_JUMP17/ID_GUI_INPUT_MAPPING_JUMP17_value value "\[ <img image=gui_buttons:btn_a_64 scale=1> \]" ' pad_bindings.txt ||
  fail "the controller's binding list does not show the A button's picture for Jump: $(grep 'JUMP17_value' pad_bindings.txt)"
for screen in pad_gameplay pad_video pad_advanced pad_audio pad_controls pad_bindings; do
  expect_legible "$screen.png" "$screen.txt"
done
expect_shown_texts pad_gameplay.txt pad_video.txt pad_advanced.txt pad_audio.txt pad_controls.txt pad_bindings.txt
exit 0
