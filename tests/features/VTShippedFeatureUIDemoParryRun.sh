#!/bin/sh
# feature_ui_demo_parry.input in the game mode "UIDemo", headless at 160 x 90 for 470 frames: the
# middle mouse button locks the demo enemy in view (the combat report's track line at frame 130)
# and, pressed again at 440, lets it go: the enemy marker's sheet shows before and not after. In
# the block stance, which the block key held with the keyboard in use puts the player into, the
# movement keys start the directional parries: D's parry meets the enemy's riposte and parries
# it in full, the blow stunning its striker; S starts a second parry. The block key let go leaves
# the stance: S then walks the player back (his box in the picking pass moves) and starts no parry.
# The gear lights key tells, once, that the player's armour has no lights. At 640 x 360 the run
# plays alike: the same shapes at its end, outcome and combat report.
# Runs in a temporary copy of data/. Usage: VTShippedFeatureUIDemoParryRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|Notification"
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_program "$1" --headless --gamemode UIDemo --frames 470 --size 160x90 --input-script "$2" --combat-report parry_combat.txt \
  --pick-report parry_picks.txt --shape-report-at 436:locked.txt --shape-report parry_end.txt --screenshot-at 444:stance_left.png \
  --screenshot parry_end.png
expect_no_assertion
report() {
  fail "$1: $(grep -v '^move\|^sound\|^impact\|^gear\|^state' parry_combat.txt | awk '$2 >= 370')"
}
grep -q "^track 130 char_hero demo_enemy$" parry_combat.txt || report "the middle button did not lock the demo enemy"
grep -q "^sheet_enemy_marker/marker_lock_overlay " locked.txt || fail "the locked enemy's marker is not shown at frame 436"
! grep -q "^sheet_enemy_marker/" parry_end.txt || fail "the enemy marker still shows after the middle button let the lock go"

# "skill <frame> <actor> <asked name> <skill>", "hit <frame> <attacker> <victim> <skill> <outcome> ..."
# and "parry <frame> <attacker> <victim> <full or partial> <stun build-up>".
grep -q "^skill 386 char_hero parry_right player_block_parry_left$" parry_combat.txt ||
  report "D in the block stance did not start the parry to the right"
parried=$(awk '$1 == "hit" && $3 == "demo_enemy" && $4 == "char_hero" && $5 == "demo_enemy_riposte" && $6 == "parried" { print $2 }' parry_combat.txt)
[ -n "$parried" ] && [ "$parried" -gt 386 ] && [ "$parried" -lt 420 ] || report "the parry did not meet the riposte's blow"
grep -q "^parry $parried demo_enemy char_hero full " parry_combat.txt || report "the parry did not stun the riposte's striker"
grep -q "^skill 406 char_hero parry_down " parry_combat.txt || report "S in the block stance did not start a parry"
awk '$1 == "skill" && $3 == "char_hero" && $2 > 420 { exit 1 }' parry_combat.txt || report "a key after the stance was left still started a skill"
# "box <frame> <object> <first column> <first row> <last column> <last row>": the player walked.
left=$(awk '$1 == "box" && $2 == 444 && $3 == "char_hero" { print $4, $5, $6, $7 }' parry_picks.txt)
walked=$(awk '$1 == "box" && $2 == 470 && $3 == "char_hero" { print $4, $5, $6, $7 }' parry_picks.txt)
[ -n "$left" ] && [ -n "$walked" ] && [ "$left" != "$walked" ] || fail "S did not walk the player once the stance was left: $left, $walked"
expect_once "Notification: This armour has no lights$" "the gear lights key did not tell once that the armour has no lights"
expect_alike parry_end.txt "$1" --headless --gamemode UIDemo --frames 470 --input-script "$2" --combat-report parry_combat.txt
exit 0
