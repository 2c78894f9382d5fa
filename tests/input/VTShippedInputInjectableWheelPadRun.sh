#!/bin/sh
# injectable_wheel_pad.input in the game mode "UIDemo", headless at 160 x 90 for 500 frames: with
# the injector implant alone on, its quick slot's key held finds no other injectable to choose.
# With both implants on, the pad in use and the action-driven state back from the character
# menu, the injectable wheel's tutorial is on screen at frame 436; the pad's quick slot button
# held opens the slot's wheel (frame 456: both injectables, the slot's injector implant named),
# which answers the tutorial: it is gone at frame 474, where the wheel names the chosen stamina
# injector, though a tutorial stays ten seconds unanswered. Once the wheel has closed, the pad's
# quick swap puts the injector implant, the slot's item before the wheel, back into the slot.
# On the way, the pad's evade with the stick at rest, pressed while the demo enemy's throw offers
# its back evade, starts that evade (0x33A56829) as the backward evade (0xCD829B39), in the combat
# report.
# Runs in a temporary copy of data/. Usage: VTShippedInputInjectableWheelPadRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="notification\|game state\|error"
run_program "$1" --headless --gamemode UIDemo --frames 500 --size 160x90 --input-script "$2" \
  --shape-report-at 436:tutorial.txt --shape-report-at 456:wheel_open.txt --shape-report-at 474:wheel_chosen.txt \
  --shape-report wheel_end.txt --combat-report wheel_combat.txt
expect_no_assertion
# "skill <frame> <actor> <requested> <skill>": the throw, then the evade it offered.
throw=$(awk '$1 == "skill" && $2 > 301 && $3 == "demo_enemy" && $5 == "demo_enemy_throw" { print $2; exit }' wheel_combat.txt)
[ -n "$throw" ] || fail "the demo enemy did not throw after frame 300: $(grep '^skill' wheel_combat.txt)"
awk -v throw="$throw" '$1 == "skill" && $2 > throw && $2 < throw + 60 && $3 == "char_hero" && $4 == "0xCD829B39" && $5 == "0x33A56829" {
  found = 1 } END { exit !found }' wheel_combat.txt ||
  fail "the evade at rest after the throw was not the back evade it offered: $(grep '^skill [0-9]* char_hero' wheel_combat.txt)"
expect_once "Notification: No other injectable to choose$" "the wheel of the one injectable did not say so once"
tutorial='^hud_panel_tutorial/hud_tutorial_txt_content - "Hold the quick slot button to choose another injectable on its wheel." '
grep -q "$tutorial" tutorial.txt || fail "the injectable wheel's tutorial is not on screen before the wheel opens"
for entry in 00 01; do
  grep -q "^0x754E1F67/hud_injectable_wheel_entry_$entry " wheel_open.txt || fail "the open wheel lacks entry $entry"
done
grep -q '^0x754E1F67/hud_injectable_wheel_label txt "Injector implant" ' wheel_open.txt ||
  fail "the wheel of the pad's quick slot does not name the slot's injector implant"
grep -q '^0x754E1F67/hud_injectable_wheel_label txt "Stamina injector" ' wheel_chosen.txt ||
  fail "the wheel does not name the chosen stamina injector"
grep -q "^hud_panel_tutorial/" wheel_chosen.txt && fail "opening the wheel did not answer its tutorial"
# The wheel's choice, then the quick swap back to the slot's item from before the wheel.
chosen=$(printf '%s\n' "$output" | grep -o "EQUIPPED</fx> - .*$" | tr '\n' '|')
[ "$chosen" = "EQUIPPED</fx> - Stamina injector|EQUIPPED</fx> - Injector implant|" ] ||
  fail "the wheel's choice and the swap back were not announced in turn: $chosen"
expect_shown_texts tutorial.txt wheel_open.txt wheel_chosen.txt wheel_end.txt
exit 0
