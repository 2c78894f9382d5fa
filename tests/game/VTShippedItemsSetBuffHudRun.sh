#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 262 frames at 160 x 90 with the input
# script that puts on three pieces of the demo armour set in the character menu, then closes the
# menu: the run exits 0, announces the half-set bonus once, and the HUD's buff row shows the
# bonus's icon in its first place (the shape report lists the shapes on screen at the end). While
# the item grid offers the demo set's helmet (frame 86), the item details list the line its plating
# buff exports from its script, filled by the buff's "refreshStats" just before it is read. At
# 640 x 360 the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsSetBuffHudRun.sh <vantrel> <gear set input script> <menu close input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
cat "$2" "$3" > set_buff_hud.input || exit 1
output=$("$1" --headless --gamemode UIDemo --frames 262 --size 160x90 --input-script set_buff_hud.input \
  --shape-report-at 86:helmet_shapes.txt --shape-report set_buff_shapes.txt 2>&1)
status=$?
fail() {
  printf '%s\n' "$output" | grep -i "game state\|notification\|error" | tail -n 20
  echo "$1"
  exit 1
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ "$(printf '%s\n' "$output" | grep -c "Notification: Set bonus")" -eq 1 ] || fail "the half-set bonus was announced more or less than once"
grep -q '^0x8620B6E4/0xD755C845 - " <img image=vt_ui_next:icon_char_stability scale=1.5>  Plating" ' helmet_shapes.txt ||
  fail "the helmet's details do not list its plating buff's line with the buff's icon and label"
grep -q '^0x8620B6E4/0xF47E2E43 - "+5" ' helmet_shapes.txt || fail "the plating buff's line does not show the value its script gives"
printf '%s\n' "$output" | grep -q "ui data is not exported correctly" && fail "a buff's script lines were not found"
grep -q "^sheet_game_menu" set_buff_shapes.txt && fail "the character menu is still on screen"
# The report's lines begin with the parent and the shape's name; later columns may follow.
grep -q "^0xC9FEC398/hud_buff_0[ 	]" set_buff_shapes.txt || fail "the HUD's buff row shows no buff"
grep -q "^hud_buff_0/hud_buff_0_icon[ 	]" set_buff_shapes.txt || fail "the buff's place shows no icon"
grep -q "^0xC9FEC398/hud_buff_1[ 	]" set_buff_shapes.txt && fail "the buff row shows more than the one bonus"
expect_alike set_buff_shapes.txt "$1" --headless --gamemode UIDemo --frames 262 --input-script set_buff_hud.input
exit 0
