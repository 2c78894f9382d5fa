#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 240 frames at 160 x 90 with the input
# script in which the player puts the focus implant in on the implants page of the in-game menu
# and then locks the demo enemy: the run exits 0 without a failed assertion, the lock tracks the
# demo enemy (never the player's inventory double), and the combat report shows the tutorial
# showing the block prompt of a throw that starts after the lock (kind 2, a blow from the
# right); the shape report of the last frame lists the prompt's backdrop and one of its arrows.
# A second run of the script without the key that puts the implant in locks the enemy alike and
# shows no prompt: the implant teaches the directional block hints. The script plays alike at
# 640 x 360: the same shapes, outcome and combat report.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedHintPromptShownRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|Input script\|implant"
arrows="0x\(3167AAE1\|FC037BE8\|6B3C62AD\|18A0D296\|6F4886DB\)"
report() {
  echo "$1: $(cat "$2")"
  exit 1
}
run_vantrel "$1" 160x90 240 "$2" 102:prompt_menu.png prompt_shown.png --shape-report prompt_shapes.txt \
  --combat-report prompt_combat.txt
expect_no_assertion
expect_no_missing_image
[ -s prompt_combat.txt ] || { echo "no combat report was written"; exit 1; }
# "track <frame> <actor> <object>" and "prompt-shown <frame> <attacker> <skill> <kind>".
if grep -q "^track [0-9]* [^ ]* char_hero_inventory$" prompt_combat.txt; then
  report "the player's inventory double was locked" prompt_combat.txt
fi
locked=$(awk '$1 == "track" && $3 == "char_hero" && $4 == "demo_enemy" { print $2; exit }' prompt_combat.txt)
[ -n "$locked" ] || report "the player never locked the demo enemy" prompt_combat.txt
awk -v after="$locked" '$1 == "prompt-shown" && $2 > after && $3 == "demo_enemy" && $4 == "demo_enemy_throw" && $5 == 2 { found = 1 }
  END { exit !found }' prompt_combat.txt || report "no block prompt was shown after the lock" prompt_combat.txt
grep -q "^0xC587ED7B/0x980D0057 " prompt_shapes.txt || { head -n 40 prompt_shapes.txt; echo "the HUD lacks the prompt's backdrop"; exit 1; }
grep -q "^0xC587ED7B/$arrows " prompt_shapes.txt || { grep "0xC587ED7B" prompt_shapes.txt; echo "no prompt arrow is on screen"; exit 1; }
expect_alike prompt_shapes.txt "$1" --headless --gamemode UIDemo --frames 240 --input-script "$2" --combat-report prompt_combat.txt

grep -v "key_space" "$2" > prompt_without_implant.input
run_vantrel "$1" 160x90 240 prompt_without_implant.input 102:plain_menu.png plain_shown.png --shape-report plain_shapes.txt \
  --combat-report plain_combat.txt
expect_no_assertion
grep -q "^track [0-9]* char_hero demo_enemy$" plain_combat.txt || report "without the implant the player never locked the demo enemy" plain_combat.txt
if grep -q "^prompt-shown " plain_combat.txt; then
  report "a block prompt was shown although no equipped implant teaches it" plain_combat.txt
fi
if grep -q "^0xC587ED7B/$arrows " plain_shapes.txt; then
  echo "a prompt arrow is on screen although no implant teaches it"
  exit 1
fi
exit 0
