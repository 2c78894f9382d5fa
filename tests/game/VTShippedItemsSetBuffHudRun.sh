#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 240 frames at 160 x 90 with the input
# script that puts on three pieces of the demo armour set in the character menu, then closes the
# menu: the run exits 0, announces the half-set bonus once, and the HUD's buff row shows the
# bonus's icon in its first place (the shape report lists the shapes on screen at the end). At
# 640 x 360 the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsSetBuffHudRun.sh <vantrel> <gear set input script> <menu close input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
cat "$2" "$3" > set_buff_hud.input || exit 1
output=$("$1" --headless --gamemode UIDemo --frames 240 --size 160x90 --input-script set_buff_hud.input \
  --shape-report set_buff_shapes.txt 2>&1)
status=$?
fail() {
  printf '%s\n' "$output" | grep -i "game state\|notification\|error" | tail -n 20
  echo "$1"
  exit 1
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ "$(printf '%s\n' "$output" | grep -c "Notification: Set bonus")" -eq 1 ] || fail "the half-set bonus was announced more or less than once"
grep -q "^sheet_game_menu" set_buff_shapes.txt && fail "the character menu is still on screen"
# The report's lines begin with the parent and the shape's name; later columns may follow.
grep -q "^0xC9FEC398/hud_buff_0[ 	]" set_buff_shapes.txt || fail "the HUD's buff row shows no buff"
grep -q "^hud_buff_0/hud_buff_0_icon[ 	]" set_buff_shapes.txt || fail "the buff's place shows no icon"
grep -q "^0xC9FEC398/hud_buff_1[ 	]" set_buff_shapes.txt && fail "the buff row shows more than the one bonus"
expect_alike set_buff_shapes.txt "$1" --headless --gamemode UIDemo --frames 240 --input-script set_buff_hud.input
exit 0
