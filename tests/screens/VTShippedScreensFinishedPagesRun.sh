#!/bin/sh
# The in-game menu's pages, the character editor, the loading screen, a tutorial board and the
# message writing panel played as a player reaches them, their pictures checked against their
# shape reports (every listed text drawn at an alpha of 0.5 or more reads: drawn, legible, inside
# the frame, overlapping no other text, cut by no box), through the cheap quality preset:
# - the character menu (screens_finished_character.input) and the trader (screens_finished_trader
#   .input) at 320 x 180 and again at 640 x 360, where each page of the run is read: the gear page
#   with its help, its item grid with both details panels and its overview with four pieces on
#   (the lowest slot's texts clear of the status bar), the implants page with its help and with an
#   implant on, the quest log and the inventory; the buy, sell and buy-back pages. At 320 x 180 no
#   text of those frames is cut or runs out of the frame either, and both sizes end alike;
# - the crafting menu (crafting_pages.input) at 640 x 360: the core module page after a level,
#   the construct page, its material conversion panel and the upgrade page;
# - the character editor (new_game_editor.input) at 640 x 360: the head, hair and outfit pages
#   with the mouse, whose grid titles stand clear of their cells, and the head page with the pad;
#   every prompt names what its key does (the legend, the page prompt, the finish prompt);
# - the way into "city_center" (screens_finished_city.input) at 640 x 360: the loading screen,
#   nothing of the level showing through it; the look-around board at the overlay's anchor, in
#   the frame's upper left quarter; the message writing panel at the stone.
# Each run exits 0, fails no assertion and shows no text the string tables lack.
# Runs in a temporary copy of data/. Usage: VTShippedScreensFinishedPagesRun.sh <vantrel> <input directory>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 inputs=$2

# report_line <report> <shape> <text>: the report's line of the shape showing the text, in $line.
report_line() {
  line=$(grep -F "/$2 " "$1" | grep -F "\"$3\"" | head -n 1)
  [ -n "$line" ] || fail "$1 does not show \"$3\" on $2: $(grep -F "/$2 " "$1" | head -n 3)"
}

# uncut_inside <width> <height> <report>...: no text drawn at an alpha of 0.5 or more is cut or
# runs out of a frame of that size.
uncut_inside() {
  frame_w=$1 frame_h=$2
  shift 2
  for report in "$@"; do
    bad=$(awk -v w="$frame_w" -v h="$frame_h" '
      { if (!match($0, /" -?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ [0-9.]+ [0-9.]+( cut)?( bare)?$/)) next
        split(substr($0, RSTART + 2), f, " ")
        if (f[3] == 0 || f[6] < 0.5) next
        if (f[7] == "cut" || f[1] < 0 || f[2] < 0 || f[1] + f[3] > w || f[2] + f[4] > h) print }' "$report")
    if [ -n "$bad" ]; then
      printf '%s\n' "$bad" | head -n 5
      echo "$report has texts cut or out of its ${frame_w} x ${frame_h} frame"
      exit 1
    fi
  done
}

# pages_run <input> <frames> <frame>...: the script at 320 x 180 with a report of each frame, then
# at 640 x 360 with each frame read (expect_alike).
pages_run() {
  pages_input=$1 pages_frames=$2
  shift 2
  reports= legible=
  for at in "$@"; do
    reports="$reports --shape-report-at $at:$(basename "$pages_input" .input)_$at.txt"
    legible="$legible --legible-at $at"
  done
  # shellcheck disable=SC2086
  with_cheap_preset run_program "$vantrel" --headless --gamemode UIDemo --frames "$pages_frames" --size 320x180 \
    --input-script "$pages_input" $reports --shape-report "$(basename "$pages_input" .input).txt"
  expect_no_assertion
  for at in "$@"; do
    uncut_inside 320 180 "$(basename "$pages_input" .input)_$at.txt"
  done
  # shellcheck disable=SC2086
  expect_alike "$(basename "$pages_input" .input).txt" "$vantrel" --headless --gamemode UIDemo --frames "$pages_frames" \
    --input-script "$pages_input" $legible
}

pages_run "$inputs/screens_finished_character.input" 500 40 92 290 405 440 465 490
expect_once "Notification: Set bonus: half of the set worn" "the demo set's half bonus was not announced once"
# The overview: the pieces' values in their slots, the lowest slot's (the greave's) above the
# status bar's tech scrap line.
report_line screens_finished_character.txt.at290.txt 0xB716561A "Demo set greave  <fx color=0xFF646464>Tier I</fx>"
slot_bottom=$(awk '$1 ~ /^0x1EA14B7D\/0x44F2139[45]$/ && match($0, /" -?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ /) {
  split(substr($0, RSTART + 2), f, " ")
  if (f[3] > 0 && f[2] + f[4] > b) b = f[2] + f[4] } END { print b + 0 }' screens_finished_character.txt.at290.txt)
report_line screens_finished_character.txt.at290.txt 0xC5125959 "<img image=vt_ui_next:icon_char_techscrap scale=2>   Tech scrap"
scrap_top=$(printf '%s\n' "$line" | awk 'match($0, /" -?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ /) { split(substr($0, RSTART + 2), f, " "); print f[2] }')
[ "$slot_bottom" -gt 0 ] && [ "$slot_bottom" -le "$scrap_top" ] ||
  fail "the lowest slot's values (to row $slot_bottom) reach the tech scrap line (row $scrap_top)"

pages_run "$inputs/screens_finished_trader.input" 290 160 220 285
expect_once "Notification: Item bought" "the battery pack was not bought once"

output=$(with_cheap_preset "$vantrel" --headless --gamemode UIDemo --frames 610 --size 640x360 \
  --input-script "$inputs/crafting_pages.input" --screenshot-at 200:core.png --shape-report-at 200:core.txt \
  --screenshot-at 345:construct.png --shape-report-at 345:construct.txt --screenshot-at 430:conversion.png \
  --shape-report-at 430:conversion.txt --screenshot-at 600:upgrade.png --shape-report-at 600:upgrade.txt 2>&1) ||
  fail "the crafting run exited with $?"
expect_no_assertion
for page in core construct conversion upgrade; do
  expect_legible "$page.png" "$page.txt"
done

output=$(with_cheap_preset "$vantrel" --headless --frames 395 --size 640x360 --input-script "$inputs/new_game_editor.input" \
  --screenshot-at 340:editor_head.png --shape-report-at 340:editor_head.txt --screenshot-at 356:editor_hair.png \
  --shape-report-at 356:editor_hair.txt --screenshot-at 377:editor_outfit.png --shape-report-at 377:editor_outfit.txt \
  --screenshot-at 392:editor_pad.png --shape-report-at 392:editor_pad.txt 2>&1) || fail "the editor run exited with $?"
expect_no_assertion
for page in head hair outfit pad; do
  expect_legible "editor_$page.png" "editor_$page.txt"
done
report_line editor_outfit.txt txt_value_header "Outfit"
report_line editor_hair.txt 0x76584F16 "Enter / Space / Left mouse button Select  Backspace Undo         F Finish (hold)"
report_line editor_hair.txt 0x1DAA0A4F "Q Previous page         E Next page"
report_line editor_pad.txt 0xEBD934D6 "<img image=gui_buttons:btn_x_64 scale=2> Finish (hold)"
report_line editor_pad.txt 0x76584F16 \
  "<img image=gui_buttons:btn_a_64 scale=1.65> Select  <img image=gui_buttons:btn_y_64 scale=1.65> Undo"

output=$(with_cheap_preset "$vantrel" --headless --gamemode UIDemo --frames 260 --size 640x360 \
  --input-script "$inputs/screens_finished_city.input" --screenshot-at 65:loading.png --shape-report-at 65:loading.txt \
  --screenshot-at 150:board.png --shape-report-at 150:board.txt --screenshot-at 240:writing.png \
  --shape-report-at 240:writing.txt 2>&1) || fail "the city run exited with $?"
expect_no_assertion
expect "Tutorial sheet of 'city_center' with 2 boards"
expect_legible loading.png loading.txt --behind sheet_loading_screen
expect_legible board.png board.txt
expect_legible writing.png writing.txt
report_line board.txt hint_tutorial_text "Move the right stick to look around."
printf '%s\n' "$line" | awk '{ match($0, /" -?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ [0-9.]+ [0-9.]+/); split(substr($0, RSTART + 2), f, " ")
  exit !(f[6] >= 0.5 && f[1] >= 0 && f[1] + f[3] <= 320 && f[2] >= 0 && f[2] + f[4] <= 180) }' ||
  fail "the look-around board is not at the overlay's anchor in the upper left quarter: $line"
report_line writing.txt message_write_prompt_text_3 "<img image=gui_buttons:btn_b_64 scale=3.5> Back"
expect_written_texts
exit 0
