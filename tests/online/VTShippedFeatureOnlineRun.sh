#!/bin/sh
# Two players' headless runs of the game mode "UIDemo" against the project's master server on a
# free loopback port, both into "city_center" through the exit of "ui_demo"; the platform's name
# table knows player 1 as "Ada" and player 2 as "Brook".
# 1. Player 1 (city_banner_ambush.input, 160 x 90) plants his banner at the level's banner stand,
#    whose interaction runs the shipped "PlacePlayerBanner" action (the game tells him, the server
#    takes a type-36 request), then walks into the ambush, where the spawn point the ambush calls
#    brings the raider, whose blows take his health until he falls: the death's report (request
#    50) names the raider's spawn point, and the server keeps a revenge enemy for the others.
# 2. Player 2 (city_revenge.input, 320 x 180) enters the level: its data from the server name the
#    revenge enemy that killed player 1 and hold player 1's banner, which the game announces and
#    draws (the pick report's box at frame 165, the hint "Banner of Ada" over it). The interact
#    key there runs the banner's shipped "TouchPlayerBanner" action: the banner goes (no box at
#    frame 175), the game tells him so and the server counts the find (request 37); the finder's
#    reward raises his experience gained (the statistics screen at the end: 250). In the ambush the
#    raider comes again, now the revenge enemy: the game announces it and the HUD marks it (the
#    revenge panel at frame 255). His first blows meet the raider's shield, which takes them all
#    (no health lost) until it breaks (the combat report's "shield" line down to 0.00); the blows
#    after it take health until the raider falls. That avenges player 1: six tier-1 materials, the
#    notice "You avenged Ada." (frame 540) and the server told (request 35). The picture of
#    frame 255, as the raider comes at him, draws it with its shield on its arm (the pick report's
#    boxes).
# Neither program fails; the game logs no connection failure, assertion or error, and draws no
# UI image it lacks. Both runs played again at 640 x 360 against a fresh store, through the cheap
# quality preset, end alike and fight alike (the same combat reports).
# Runs in a temporary copy of data/.
# Usage: VTShippedFeatureOnlineRun.sh <vantrel> <vantrel_masterserver> <player 1 input> <player 2 input>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
. "$(dirname "$0")/VTMasterserverServe.sh"
log_context="game state\|error\|Master server\|banner\|Notification\|revenge"
printf '{ "names": { "1": "Ada", "2": "Brook" } }\n' > player_names.json

# The frames of the raider's fight and the avenged notice.
fight=255 avenged=540

play_player_1() {
  unset VANTREL_PLAYER_ID
  "$@" --gamemode UIDemo --frames 660 --input-script "$player_1_input"
}

play_player_2() {
  VANTREL_PLAYER_ID=2
  export VANTREL_PLAYER_ID
  "$@" --gamemode UIDemo --frames 575 --input-script "$player_2_input"
}

player_1_input=$3 player_2_input=$4
# The game sends nothing for long stretches of a fight; a slow machine must not see it dropped.
start_server "$2" "$PWD/masterserver_store" --idle-seconds 300
play_player_1 run_online "$1" --size 160x90 --combat-report ambush_combat.txt --shape-report ambush.txt
ambushed=$output
expect_once "Notification: Your banner has been placed.$" "the banner stand did not plant player 1's banner once"
wait_for_request "^request 36 #[0-9]* player 1: ok$" "the master server accepted no banner of player 1"
grep -q "^hit [0-9]* char_city_raider char_hero arena_slash hit -" ambush_combat.txt ||
  fail "the raider's blows took no health of player 1: $(grep char_city_raider ambush_combat.txt | head -n 5)"
grep -q "^down [0-9]* char_hero die " ambush_combat.txt || fail "player 1 did not fall to the raider"

play_player_2 run_online "$1" --size 320x180 --combat-report revenge_combat.txt --pick-report revenge_picks.txt \
  --screenshot-at 165:banner.png --screenshot-at 175:touched.png --screenshot-at "$fight:fight.png" \
  --shape-report-at 165:banner.txt --shape-report-at "$fight:fight.txt" --shape-report-at "$avenged:avenged.txt" \
  --shape-report statistics.txt --screenshot statistics.png
revenged=$output
expect_no_missing_image
expect_absent "\[3\]: " "the run logged an error"
expect_absent "Offline data was used" "the level was entered with the offline data instead of the server's"
expect_once "Received revenge enemy that killed player 1.$" "the level's data named no revenge enemy of player 1"
expect_once "Notification: A banner of another player stands in this area.$" "player 1's banner was not announced once"
# "box <frame> <object> ...": the banner is drawn until the touch, then no more.
grep -q "^box 165 obj_online_banner " revenge_picks.txt || fail "player 1's banner is not drawn at frame 165"
grep -q "^box 175 obj_online_banner " revenge_picks.txt && fail "the touched banner is still drawn at frame 175"
grep -q '^[^ ]* - "Banner of Ada" ' banner.txt || fail "the banner's hint does not name its owner: $(grep -i banner banner.txt)"
expect_once "Notification: You found another player's banner.$" "touching the banner was not announced once"
wait_for_request "^request 37 #[0-9]* player 2: ok$" "the master server counted no find of player 2"
expect_once "Notification: The enemy that killed another player is near. Avenge them!$" "the revenge enemy was not announced once"
grep -q "^sheet_enemy_health/0x6B62A946 " fight.txt || fail "the HUD does not mark the revenge enemy at frame $fight"
# The picture of the fight draws the raider and, over its body, its shield.
raider=$(awk -v f="$fight" '$1 == "box" && $2 == f && $3 == "char_city_raider" { print $4, $5, $6, $7 }' revenge_picks.txt)
shield=$(awk -v f="$fight" '$1 == "box" && $2 == f && $3 == "arm_l" { print $4, $5, $6, $7 }' revenge_picks.txt)
[ -n "$raider" ] && [ -n "$shield" ] || fail "frame $fight does not draw the raider and its shield: $(grep "^box $fight " revenge_picks.txt)"
printf '%s %s\n' "$raider" "$shield" | awk '{ exit !($5 <= $3 && $7 >= $1 && $6 <= $4 && $8 >= $2) }' ||
  fail "the raider's shield is not drawn on the raider at frame $fight: raider $raider, shield $shield"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health share> ..." and
# "shield <frame> <wearer> <piece> <durability>": the shield takes the blows until it breaks.
broke=$(awk '$1 == "shield" && $3 == "char_city_raider" && $5 == "0.00" { print $2; exit }' revenge_combat.txt)
[ -n "$broke" ] || fail "the raider's shield never broke: $(grep "char_city_raider" revenge_combat.txt | head -n 8)"
held=$(awk -v b="$broke" '$1 == "hit" && $3 == "char_hero" && $4 == "char_city_raider" && $2 <= b && $7 == "0.000"' revenge_combat.txt | grep -c .)
[ "$held" -ge 1 ] || fail "no blow met the raider's shield before it broke at frame $broke"
awk -v b="$broke" '$1 == "hit" && $3 == "char_hero" && $4 == "char_city_raider" && $2 <= b && $7 != "0.000"' revenge_combat.txt |
  grep -q . && fail "a blow took the raider's health through its standing shield"
hurt=$(awk -v b="$broke" '$1 == "hit" && $3 == "char_hero" && $4 == "char_city_raider" && $2 > b && $7 < 0' revenge_combat.txt | grep -c .)
[ "$hurt" -ge 1 ] || fail "no blow took the raider's health once its shield was broken"
grep -q "^down [0-9]* char_city_raider " revenge_combat.txt || fail "the raider did not fall"
for material in "Weapon parts" "Head plating" "Body plating" "Arm plating" "Leg plating" "Implant parts"; do
  expect_once "Notification: Received .*1x</fx> $material (tier 1) ([0-9]*)$" "avenging player 1 did not give $material of tier 1 once"
done
grep -q '^[^ ]* title "Revenge" ' avenged.txt && grep -q '^[^ ]* text "You avenged Ada." ' avenged.txt ||
  fail "the avenged notice does not name player 1 at frame $avenged: $(grep -i "hud_item_banner" avenged.txt)"
wait_for_request "^request 35 #[0-9]* player 2: ok$" "the master server heard of no avenged death from player 2"
wait_for_request "^request 49 #[0-9]* player 2: ok$" "the master server answered no statistics request of player 2"
grep -q '^statistics_list/line [0-9]* "Experience gained:   250   (average [0-9.]*)" ' statistics.txt ||
  fail "the banner's finder did not gain its 250 experience: $(grep "^statistics_list/" statistics.txt | head -n 8)"

# The same play at 640 x 360 against a fresh store.
stop_server
start_server "$2" "$PWD/masterserver_store_640x360" --idle-seconds 300
play_player_1 with_cheap_preset run_online "$1" --size 640x360 --combat-report ambush_combat.txt.640x360 \
  --shape-report ambush.txt.640x360
expect_same_play ambush.txt ambush.txt.640x360 "$ambushed" "$output"
cmp -s ambush_combat.txt ambush_combat.txt.640x360 ||
  { diff ambush_combat.txt ambush_combat.txt.640x360 | head -n 20; fail "player 1's fight differs at 640 x 360"; }
wait_for_request "^request 36 #[0-9]* player 1: ok$" "at 640 x 360 the master server accepted no banner of player 1"
play_player_2 with_cheap_preset run_online "$1" --size 640x360 --combat-report revenge_combat.txt.640x360 \
  --shape-report statistics.txt.640x360 --screenshot statistics.640x360.png
# The statistics rows come with the server's reply, in a frame the loopback decides: the time
# played is left out of the comparison.
for report in statistics.txt statistics.txt.640x360; do
  sed '/Time played:/ s/[0-9]*:[0-9][0-9]:[0-9][0-9]/-:--:--/g' "$report" >"$report.untimed"
done
expect_same_play statistics.txt.untimed statistics.txt.640x360.untimed "$revenged" "$output"
cmp -s revenge_combat.txt revenge_combat.txt.640x360 ||
  { diff revenge_combat.txt revenge_combat.txt.640x360 | head -n 20; fail "player 2's fight differs at 640 x 360"; }
expect_legible statistics.640x360.png statistics.txt.640x360
exit 0
