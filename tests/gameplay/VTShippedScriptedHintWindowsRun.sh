#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 240 frames at 160 x 90 with the input
# script in which the demo enemy throws at the player: the run exits 0 without a failed
# assertion, and the combat report shows each throw's start making the block prompt window of
# its blow (kind 2, a blow from the right: it opens at once and closes 0.8 s
# after the start). The HUD ships the prompt's shapes: the shipped HUD sheet holds the prompt's
# root with its backdrop among its children. No equipped implant teaches the directional block
# hints, so no prompt is shown: the shape report of the last frame has neither an arrow nor the
# backdrop, which waits drawn fully transparent. At 640 x 360 the run plays alike: the same
# shapes, outcome and combat report.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedHintWindowsRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|Input script"
run_vantrel "$1" 160x90 240 "$2" 120:hint_windows_mid.png hint_windows.png --shape-report hint_windows.txt \
  --combat-report hint_combat.txt
expect_no_assertion
expect_no_missing_image
report() {
  echo "$1: $(cat hint_combat.txt)"
  exit 1
}
[ -s hint_combat.txt ] || { echo "no combat report was written"; exit 1; }
# "skill <frame> <actor> <asked name> <skill>" and "prompt <frame> <attacker> <skill> <kind> <opens in> <closes in>".
throw=$(awk '$1 == "skill" && $3 == "demo_enemy" && $5 == "demo_enemy_throw" { print $2; exit }' hint_combat.txt)
[ -n "$throw" ] || report "the demo enemy never threw"
awk -v at="$throw" '$1 == "prompt" && $2 == at && $3 == "demo_enemy" && $4 == "demo_enemy_throw" && $5 == 2 && $6 == "0.00" &&
  $7 == "0.80" { found = 1 } END { exit !found }' hint_combat.txt || report "the throw's start made no block prompt window"
throws=$(grep -c "^skill [0-9]* demo_enemy demo_enemy_throw demo_enemy_throw$" hint_combat.txt)
prompts=$(grep -c "^prompt [0-9]* demo_enemy demo_enemy_throw " hint_combat.txt)
[ "$throws" -eq "$prompts" ] || report "$throws throws made $prompts prompt windows"
if grep -q "^prompt-shown " hint_combat.txt; then
  report "a block prompt was shown although no equipped implant teaches it"
fi
# The sheet file is indented JSON: a shape's children lie deeper than its "name" line, up to the
# brace that closes the shape.
awk -v parent='"0xC587ED7B"' -v child='"0x980D0057"' '
  function indent(line) { match(line, /^ */); return RLENGTH }
  $1 == "\"name\":" && index($2, parent) == 1 { depth = indent($0); inside = 1; next }
  inside && indent($0) < depth && $1 ~ /^}/ { inside = 0 }
  inside && $1 == "\"name\":" && index($2, child) == 1 && indent($0) > depth { found = 1 }
  END { exit !found }' ui/sheet_hud.sheet.json || { echo "the HUD lacks the prompt's backdrop"; exit 1; }
if grep -q "^0xC587ED7B/0x\(980D0057\|3167AAE1\|FC037BE8\|6B3C62AD\|18A0D296\|6F4886DB\) " hint_windows.txt; then
  grep "^0xC587ED7B/" hint_windows.txt
  echo "a prompt's shape is on screen although no prompt was shown"
  exit 1
fi
expect_alike hint_windows.txt "$1" --headless --gamemode UIDemo --frames 240 --input-script "$2" --combat-report hint_combat.txt
exit 0
