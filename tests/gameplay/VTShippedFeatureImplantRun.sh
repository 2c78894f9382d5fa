#!/bin/sh
# Runs the game headless in the game mode "GameplayRules" for 820 frames at 160 x 90 with
# implant_effects.input: the hero picks up the four implants of the level's implant case once and
# puts each on from its banner (first aid, adrenaline, converter, rush injector), charges the rush
# injector's quick slot and uses it. The pick report's "stats <frame> <player> <health> <stamina>
# <energy>" and "clock <frame> <clock> <speed>" lines, written with each picture:
# - frame 520, before the rush: full health, every clock at its own pace;
# - frame 600, in the rush: the world's clocks run at half speed and the rush's drain has burnt
#   the hero's health down to its floor of 5 points (0.050 of 100), where the first aid implant's
#   healing cannot lift it while the drain lasts;
# - frame 820, after the rush: the clocks at their own pace again, and the first aid implant has
#   healed the hero from the floor up to the low-health bound (0.250), where it stops.
# The run logs no error and no failed assertion, and draws no UI image it lacks.
# Runs in a temporary copy of data/. Usage: VTShippedFeatureImplantRun.sh <vantrel> <input script>
set -u
log_context="pick\|notification\|error\|skill"
. "$(dirname "$0")/../support/VTRunChecks.sh"
before=520 rush=600 after=820
run_program "$1" --headless --gamemode GameplayRules --frames "$after" --size 160x90 --input-script "$2" \
  --screenshot-at "$before:before.png" --screenshot-at "$rush:rush.png" --screenshot after.png \
  --pick-report picks.txt --combat-report combat.txt
expect_no_assertion
expect_no_missing_image
expect_absent "\[3\]: " "the run logged an error"
expect_once "The player picks up 4 items at 'rules_implant_case'" "the implant case's implants were not picked up once"
for implant in "First aid implant" "Adrenaline implant" "Converter implant" "Rush injector"; do
  expect_once "Notification: $implant$" "putting on the $implant was not announced once"
done
expect_once "Notification: Injectable charged$" "charging the rush injector's slot was not announced once"
grep -q "^skill 53[0-9] char_hero 0x1240F7BE " combat.txt || fail "the quick slot's key started no rush: $(grep "^skill" combat.txt)"

# stats_at <frame>: the player's health, stamina and energy at that frame's picture.
stats_at() { awk -v f="$1" '$1 == "stats" && $2 == f && $3 == "char_hero" { print $4, $5, $6 }' picks.txt; }
# clocks_at <frame>: the clocks that do not run at their own pace at that frame's picture.
clocks_at() { awk -v f="$1" '$1 == "clock" && $2 == f { print $3, $4 }' picks.txt; }

[ "$(stats_at "$before" | cut -d' ' -f1)" = "1.000" ] || fail "the hero is hurt before the rush: $(stats_at "$before")"
[ -z "$(clocks_at "$before")" ] || fail "a clock runs at another pace before the rush: $(clocks_at "$before")"
for clock in DefaultNonPlayerClock CustomNonPlayerClock1; do
  clocks_at "$rush" | grep -q "^$clock 0.50$" || fail "the rush does not halve $clock: $(clocks_at "$rush")"
done
[ "$(stats_at "$rush" | cut -d' ' -f1)" = "0.050" ] ||
  fail "the rush's drain does not hold the hero at his 5-point floor: $(stats_at "$rush")"
[ -z "$(clocks_at "$after")" ] || fail "the world is still slowed after the rush: $(clocks_at "$after")"
[ "$(stats_at "$after" | cut -d' ' -f1)" = "0.250" ] ||
  fail "the first aid implant did not heal the hero up to the low-health bound: $(stats_at "$after")"
exit 0
