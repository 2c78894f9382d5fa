#!/bin/sh
# device_switch.input in the game mode "UIDemo", headless at 320 x 180 for 50 frames: the
# keyboard, then the pad, then the keyboard again is the device in use. With the keyboard
# (frames 15 and 50) the HUD shows the slot groups 1 to 4 of both rows and the drone row's key
# label; with the pad (frame 35) it hides both groups and their label. The status frame leans
# back for either device and stays level on the screen: just below it, where a frame turned in
# its plane would reach, the pictures of both devices show the ground, apart in colour from the
# frame. At 640 x 360 the script plays alike, and there the frame is drawn as it leans: the
# upper half of its column (from the backing panel's top row to the frame's middle) is about
# cos 55 / cos 30 as tall with the pad (frame 35) as with the keyboard (frame 50), and shorter
# with the keyboard than an upright frame's 16 rows.
# Runs in a temporary copy of data/.
# Usage: VTShippedInputDeviceSwitchRun.sh <vantrel> <input script> <VTPicturePointsApartCheck> <VTPictureColumnSpan>
set -u
apart_check=$3 column_span=$4
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|device"
run_vantrel "$1" 320x180 50 "$2" 35:pad.png keyboard.png --shape-report-at 15:keyboard_first.txt \
  --shape-report-at 35:pad.txt --shape-report keyboard_again.txt
expect_no_assertion
groups="hud_slots_anchor/0x44DEAB1A hud_slots_anchor/0x0A480BD5 0x0A480BD5/0xA9B10790"
for report in keyboard_first.txt keyboard_again.txt; do
  for shape in $groups; do
    grep -q "^$shape " "$report" || fail "with the keyboard in use $report lacks $shape"
  done
done
for shape in $groups; do
  if grep -q "^$shape " pad.txt; then
    fail "with the pad in use the HUD still shows $shape"
  fi
done
grep -q "^hud_slots_anchor/" pad.txt && fail "with the pad in use the HUD shows a slot group"
grep -q "^0x0A480BD5/0xA9B10790 - \"..*\" " keyboard_first.txt || fail "the drone row's key label has no text"
for picture in pad.png keyboard.png; do
  for x in 0.2 0.25; do
    "$apart_check" "$picture" "$x" 0.96 "$x" 0.92 50 "ground below the status frame and the frame" ||
      fail "on $picture the status frame is not level"
  done
done
expect_shown_texts pad.txt
expect_shown_texts keyboard_first.txt
expect_alike keyboard_again.txt "$1" --headless --gamemode UIDemo --frames 50 --input-script "$2" --legible-at 35
frame_rows() {
  "$column_span" "$1" "$2" 0.834 0.878 8 "the status frame's upper half on $1 at $2" |
    sed -n 's/.*: \([0-9]*\) rows$/\1/p'
}
for x in 0.2 0.25; do
  pad_rows=$(frame_rows keyboard_again.txt.at35.png "$x")
  keyboard_rows=$(frame_rows keyboard_again.txt.640x360.png "$x")
  echo "status frame at $x: $pad_rows rows with the pad, $keyboard_rows with the keyboard"
  [ -n "$pad_rows" ] && [ -n "$keyboard_rows" ] || fail "the status frame's column could not be measured"
  [ "$keyboard_rows" -ge 12 ] && [ "$keyboard_rows" -le 15 ] ||
    fail "with the keyboard the status frame is not drawn leaning back by 30 degrees ($keyboard_rows rows)"
  ratio=$((100 * pad_rows / keyboard_rows))
  [ "$ratio" -ge 55 ] && [ "$ratio" -le 80 ] ||
    fail "the status frame with the pad is not drawn leaning back further than with the keyboard ($ratio %)"
done
exit 0
