#!/bin/sh
# Runs the game headless in the game mode "UIDemo" (the action-driven state) for 360 frames at
# 160 x 90 with the input script in which the player locks on to the demo enemy, walks up to it
# and strikes it with the light attack, the heavy attack and the charged attack that follows the
# heavy one. The run exits 0 and the combat report shows each press start its skill (the light
# attack's first skill of the light combo, the heavy attack's first heavy skill, the heavy combo's
# charged attack) and each blow land on the demo enemy within its reach, taking a share of its
# health: the light and the heavy attack's, and, once the held press is let go, the blow of the
# charged attack's release skill (the charge itself strikes nothing); then the evade press, the
# move stick pushed aside while the release plays out, starts the player's evade. The held
# charge's animation events hang a level object on the hero's hand, head and palm. The crate
# between the player and the demo enemy is solid: the player walks into it and is held outside
# its box (the combat report's "stopped" line). The script
# plays alike at 640 x 360: the same shapes at its end, outcome and combat report. Runs in a
# temporary copy of data/.
# Usage: VTShippedCombatActionDrivenRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode UIDemo --frames 360 --input-script "$2" \
  --combat-report action_combat.txt --shape-report action_shapes.txt 2>&1)
status=$?
report() {
  fail "$1: $(grep -v '^track' action_combat.txt 2>/dev/null)"
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s action_combat.txt ] || fail "no combat report was written"
expect_no_assertion
# "skill <frame> <actor> <asked name> <skill>": the first frame the player started the skill
# under the asked name between the two frames.
started() {
  awk -v asked="$1" -v skill="$2" -v from="$3" -v to="$4" '$1 == "skill" && $3 == "char_hero" && $4 == asked &&
    $5 == skill && $2 >= from && $2 <= to { print $2; exit }' action_combat.txt
}
# "hit <frame> <attacker> <victim> <skill> <outcome> <health change> <distance> <reach>": the
# frame and health change of the first blow of the skill that landed on the demo enemy.
landed() {
  awk -v skill="$1" '$1 == "hit" && $3 == "char_hero" && $4 == "demo_enemy" && $5 == skill && $6 == "hit" {
    print $2, $7, $8, $9; exit }' action_combat.txt
}
# landed_with_health <skill> <what>: the skill's blow landed within its reach and took health;
# its frame is left in $at.
landed_with_health() {
  set -- "$1" "$2" $(landed "$1")
  [ "$#" -eq 6 ] || report "$2 did not land on the demo enemy"
  awk -v change="$4" -v distance="$5" -v reach="$6" 'BEGIN { exit !(change < 0 && distance <= reach) }' ||
    report "$2 took $4 of the demo enemy's health at $5 of its reach $6"
  at=$3
}
# The light press at frame 160, the heavy at 230.
[ -n "$(started 0xDEA407CB player_attack_light_1 159 165)" ] || report "the light attack's press started no light attack"
landed_with_health player_attack_light_1 "the light attack"
light=$at
[ -n "$(started 0x1436851A player_attack_heavy_1 229 235)" ] || report "the heavy attack's press started no heavy attack"
landed_with_health player_attack_heavy_1 "the heavy attack"
heavy=$at
[ "$heavy" -gt "$light" ] || report "the heavy attack landed (frame $heavy) before the light one (frame $light)"
# The heavy press at 286, inside the heavy attack's combo window, starts its heavy follow-up,
# the charged attack; let go at 310 it starts the release skill, whose blow lands.
[ -n "$(started player_attack_charged player_attack_charged 285 291)" ] ||
  report "the heavy press in the heavy attack's combo window started no charged attack"
awk '$1 == "hit" && $5 == "player_attack_charged"' action_combat.txt | grep -q . &&
  report "the held charge struck"
# The charged attack's animation carries the level's part 0xFC68D0AF (500 units from the hero's
# start): its events hang it on the hero's left hand, then on its head, then in its right palm,
# in that order, while the charge is held, each time onto the hero itself (its skeleton lacks
# those bones). "attach <frame> <character> <object> <bone> <distance>".
carried=$(awk '$1 == "attach" && $3 == "char_hero" && $4 == "0xFC68D0AF" && $2 >= 287 && $2 <= 311 && $6 == "0.0" {
  printf "%s ", $5 }' action_combat.txt)
[ "$carried" = "0x6DDF52FF RigHead RigPalmRWeapon " ] ||
  report "the held charged attack hung the carried part on [$carried], not on the left hand, head and right palm"
released=$(started player_attack_charged_release player_attack_charged_release 285 361)
[ -n "$released" ] || report "letting the charged attack go started no release skill"
[ "$released" -ge 309 ] || report "the release skill started at frame $released, before the press was let go"
landed_with_health player_attack_charged_release "the charged attack's release"
[ "$at" -gt "$released" ] || report "the release landed (frame $at) before its skill started"
# The evade press at 352, past the release's shortest run, starts the evade the turned player
# makes straight ahead (the first of its eight directions).
[ -n "$(started 0xD2B9ABA0 player_evade_0 351 357)" ] || report "the evade press after the release started no evade"
# "stopped <frame> <character> <x> <y> <z>": the crate (100 to 200 across x, 300 to 400 along z)
# held the player outside it.
stopped=$(awk '$1 == "stopped" && $3 == "char_hero" { print $4, $6 }' action_combat.txt)
[ -n "$stopped" ] || report "the player never met the crate"
printf '%s\n' "$stopped" | awk '{ if ($1 > 100 && $1 < 200 && $2 > 300 && $2 < 400) exit 1 }' ||
  report "the player stood inside the crate: $stopped"
expect_alike action_shapes.txt "$1" --headless --gamemode UIDemo --frames 360 --input-script "$2" \
  --combat-report action_combat.txt
exit 0
