#!/bin/sh
# feature_hardcoded_rules.input in the game mode "GameplayRules", headless at 640 x 360 for 730
# frames: the scripted rules that the level's volumes raise as the hero runs through them.
# - The signals: the first volume plays the first signal's sequence, which puts it out; the
#   second, entered while that one plays, has the second signal's sequence wait for it: at frame
#   210 the first is out and the second still drawn, at 239 both are out (both drawn at 185).
# - The outfitter's volumes: the implant put on from the implants page (frame 118) is in its slot
#   when the menu opens again after the hero ran through the volume that takes every implant off
#   and the one that puts the active equipment set on again (frame 295); run back through them in
#   the other order, the set again and then the implants off, the slot is empty at the end and the
#   implant back among the page's items.
# - The quartermaster's volumes, before the signals: one puts the adrenaline implant back into the
#   inventory anew, the next marks it as a favourite; run through the other way, the new implant
#   put back is no favourite (the implants page's cell mark: none, then one at frame 295, then none).
# - The enemy card: the volume names the scrap raider, and the HUD's card shows its kind, "Scrap
#   Raider" under "Enemy type" with the kind's icon, legible and inside the frame (frame 265),
#   and not before the volume is reached (frame 239).
# - The lift: the call post asks for the cage standing on the floor above it; the cage leaves
#   that floor and the post's gate opens (the pick report draws neither at frame 265; both at 239).
# - The scrap packs: the crafting menu's core module page, opened at the workbench, offers the
#   worth of the three field stims taken from the scrap case (30) before "d" is held (frame 635),
#   and the held key banks it: the status bar's banked tech scrap goes from 0 to 30 (the end).
# Every volume fires where the hero runs (the pick report's trigger lines); the run logs no error
# and no failed assertion and draws no UI image it lacks.
# Runs in a temporary copy of data/. Usage: VTShippedFeatureHardCodedRulesRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|game state\|event 0x"
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_program "$1" --headless --gamemode GameplayRules --frames 730 --size 640x360 --input-script "$2" \
  --pick-report picks.txt --shape-report-at 118:equipped.txt --shape-report-at 239:before.txt --shape-report-at 265:card.txt \
  --shape-report-at 295:worn.txt --shape-report-at 505:stripped.txt --shape-report-at 635:packs.txt --shape-report converted.txt \
  --screenshot-at 185:signals.png --screenshot-at 210:signal_waits.png --screenshot-at 239:before_lift.png --screenshot-at 265:card.png --screenshot-at 295:worn.png --screenshot-at 505:stripped.png \
  --screenshot-at 635:packs.png --screenshot converted.png
expect_no_assertion
expect_no_missing_image
expect_absent "\[3\]: " "the run logged an error"

# "trigger <frame> <volume> <event> <fired at> <player> <x> <y> <z>": the volumes in the order the
# hero ran through them.
fired=$(awk '$1 == "trigger" && $2 == 730 { printf "%s ", $3 }' picks.txt)
[ "$fired" = "rules_item_received rules_logs_counted rules_item_readded rules_favourite_marked rules_signal_first_called rules_signal_second_called rules_implants_stripped rules_equipment_set_worn rules_raider_sighted rules_lift_called rules_equipment_set_worn rules_implants_stripped rules_favourite_marked rules_item_readded " ] ||
  fail "the hero did not run through the rules' volumes as the playthrough leads him: $fired"

# slot <report>: what the implants page's first slot (0x0A626A5F) shows: its background img_bg
# when it holds an implant, its empty mark 0x905F75E1 when not.
slot() {
  if grep -q "^0x0A626A5F/img_bg " "$1"; then echo implant
  elif grep -q "^0x0A626A5F/0x905F75E1 " "$1"; then echo empty
  else echo missing; fi
}
# The grid's cells that show an item icon (an equipped implant leaves the grid).
icons() { grep -c "^col_[0-9]/img_fg " "$1"; }
[ "$(slot equipped.txt)" = implant ] && [ "$(icons equipped.txt)" -eq 3 ] ||
  fail "the implants page did not put the first of the four implants on: $(slot equipped.txt), $(icons equipped.txt) in the grid"
[ "$(slot worn.txt)" = implant ] && [ "$(icons worn.txt)" -eq 3 ] ||
  fail "the active equipment set was not put on again after the implants came off: $(slot worn.txt), $(icons worn.txt) in the grid"
# The quartermaster's two volumes: on the way out the adrenaline implant is put back anew and then
# marked as a favourite: no cell shows the mark before (frame 118), one does when the menu opens
# again (295); on the way back it is marked first and then put back anew, and the new one is no
# favourite (505), while the grid still holds all four implants.
favourites() { grep -c "^col_[0-9]/0x69444762 " "$1"; }
[ "$(favourites equipped.txt)" -eq 0 ] && [ "$(favourites worn.txt)" -eq 1 ] && [ "$(favourites stripped.txt)" -eq 0 ] ||
  fail "the adrenaline implant was not marked as a favourite and then put back anew: $(favourites equipped.txt), $(favourites worn.txt), $(favourites stripped.txt) favourites"
[ "$(slot stripped.txt)" = empty ] && [ "$(icons stripped.txt)" -eq 4 ] ||
  fail "the outfitter's volume did not take the implant off: $(slot stripped.txt), $(icons stripped.txt) in the grid"

# The enemy card: "<parent>/<name> <logical name> \"<text>\" <x> <y> <w> <h> <font px> <alpha>".
card_text() { awk -v shape="hud_enemy_archetype/$1" '$1 == shape' card.txt; }
card_text 0x055641C6 | grep -q '"Scrap Raider" [0-9]' || fail "the enemy card does not name the raider's kind: $(card_text 0x055641C6)"
card_text hud_enemy_archetype_caption | grep -q '"Enemy type" [0-9]' || fail "the enemy card lacks its caption: $(card_text hud_enemy_archetype_caption)"
grep -q "^hud_enemy_archetype/0x0D91E8F0 " card.txt || fail "the enemy card does not show the kind's icon"
! grep -q "^sheet_hud/hud_enemy_archetype " before.txt || fail "the enemy card is up before the raider is sighted"
expect_legible card.png card.txt
expect_shown_texts equipped.txt card.txt worn.txt stripped.txt packs.txt converted.txt

# "box <frame> <object> ...": what the picking pass drew of the lift before and after its call.
drawn() { awk -v frame="$1" -v object="$2" '$1 == "box" && $2 == frame && $3 == object' picks.txt | grep -c .; }
[ "$(drawn 185 rules_signal_first)" -gt 0 ] && [ "$(drawn 185 rules_signal_second)" -gt 0 ] ||
  fail "the two signals are not in view before the hero calls them"
[ "$(drawn 210 rules_signal_first)" -eq 0 ] && [ "$(drawn 210 rules_signal_second)" -gt 0 ] ||
  fail "the second signal's sequence did not wait for the first one's: at frame 210 first $(drawn 210 rules_signal_first), second $(drawn 210 rules_signal_second)"
[ "$(drawn 239 rules_signal_first)" -eq 0 ] && [ "$(drawn 239 rules_signal_second)" -eq 0 ] ||
  fail "the second signal's sequence did not play once the first one's was over"
for part in rules_lift_cage rules_lift_gate; do
  [ "$(drawn 239 $part)" -gt 0 ] || fail "$part is not in view before the lift is called"
  [ "$(drawn 265 $part)" -eq 0 ] || fail "$part is still drawn after the lift was called"
done

# The core module page: the packs' worth (0x68133103 in the pack group 0x737FF394) and the status
# bar's banked tech scrap (0x6188A07E).
expect_once "The player picks up 1 items at 'rules_scrap_case'" "the scrap case's stims were not taken once"
shown_text() { awk -v shape="$2" '$1 == shape { print $3 }' "$1" | tr -d '"'; }
[ "$(shown_text packs.txt 0x737FF394/0x68133103)" = 30 ] ||
  fail "the core module page does not offer the stims' worth: '$(shown_text packs.txt 0x737FF394/0x68133103)'"
[ "$(shown_text packs.txt 0xDEFB871D/0x6188A07E)" = 0 ] && [ "$(shown_text converted.txt 0xDEFB871D/0x6188A07E)" = 30 ] ||
  fail "holding the conversion key did not bank the stims' worth: $(shown_text packs.txt 0xDEFB871D/0x6188A07E) -> $(shown_text converted.txt 0xDEFB871D/0x6188A07E)"
expect_legible packs.png packs.txt
exit 0
