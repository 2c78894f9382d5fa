#!/bin/sh
# Runs the game headless in the game mode "ScriptedWorld" for 215 frames at 160 x 90 with the
# input script in which the player walks into the level's trigger volumes: twice the one that
# tells the level's spawn point to spawn a dressed character, those of the world rules'
# screen-shape events and those of the level's two exo lines' grips (the pick report lists the
# twelve firings): the run exits 0
# without a failed assertion; the combat report shows the first character of one of the five
# dressed-spawn templates dressed from the item catalogue (its six armour pieces and its weapon
# are the shipped dressable ones, both arms and both legs alike) and the second one the spawn
# point's record replays, dressed alike; the shape reports show the level's screen shapes as each
# event leaves them: the single shape, none once it is hidden, the group's first arrangement, its
# second, and none once the group is hidden; the exo line the level's data shuts is refused with
# its message, once, and the open one is taken: the player starts its grab, once; the player's
# running jump catches the open line's cable, rides it to its end 910 high and falls from there,
# landing hard and hurt (the combat report: the jump from the ground, a fall from the cable's end
# and a hard landing on the ground with health lost); the world rules' generic notification says
# its text, once; the level's overlook, an influence node switched off in its data, switched on
# takes the game camera up over the level and switched off gives it back to the chase behind the
# player (the pick report's camera lines: the camera's pitch over the point the chase circles,
# before, under the node and at the end). At 640 x 360 the run plays alike: the same shapes at its
# end, outcome and combat report.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedWorldRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|spawn\|sheet\|Notification"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode ScriptedWorld --frames 215 --input-script "$2" \
  --combat-report world_combat.txt --shape-report-at 13:shape.txt --shape-report-at 19:unshown.txt \
  --shape-report-at 25:first.txt --shape-report-at 29:second.txt --shape-report-at 35:hidden.txt \
  --shape-report world_end.txt --pick-report world_picks.txt --screenshot-at 184:before.png \
  --screenshot-at 190:overlook.png 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
report() {
  fail "$1: $(cat world_combat.txt)"
}
[ -s world_combat.txt ] || fail "no combat report was written"
[ "$(printf '%s\n' "$output" | grep -c "event EventSpawnedObjectAboutToBeLoaded on dressed_spawn")" -eq 2 ] ||
  fail "the spawn point did not spawn twice"

# "gear <frame> <wearer> <piece or slot> <item type>": what each spawned character wears, in the
# order it was put on (head, arms, body, legs, weapon), one dressing per spawn frame.
dressing() {
  awk -v at="$1" '$1 == "gear" && $2 == at { printf "%s %s %s\n", $3, $4, $5 }' world_combat.txt
}
frames=$(awk '$1 == "gear" && $3 != "char_hero" { print $2 }' world_combat.txt | uniq)
[ "$(printf '%s\n' "$frames" | grep -c .)" -eq 2 ] || report "the two spawns were not dressed once each"
first=$(dressing "$(printf '%s\n' "$frames" | sed -n 1p)")
second=$(dressing "$(printf '%s\n' "$frames" | sed -n 2p)")
template=$(printf '%s\n' "$first" | awk 'NR == 1 { print $1 }')
case "$template" in
  0xD9120184 | 0xD9120185 | 0xD9120186 | 0xA04F1CB7 | 0xA04F1CB8) ;;
  *) report "the spawned character '$template' is none of the dressed-spawn templates" ;;
esac
piece() {
  printf '%s\n' "$first" | awk -v place="$1" '$2 == place { print $3 }'
}
for place in head:head upperbody:body arm_l:arms arm_r:arms leg_l:legs leg_r:legs; do
  printf '%s\n' "$(piece "${place%%:*}")" | grep -q "^item_armor_scavenger_${place#*:}_0[12]$" ||
    report "the ${place%%:*} does not wear a dressable ${place#*:} piece"
done
[ "$(piece arm_l)" = "$(piece arm_r)" ] && [ "$(piece leg_l)" = "$(piece leg_r)" ] ||
  report "the arms or the legs are dressed unalike"
printf '%s\n' "$(piece slot0)" | grep -q "^item_weapon_scavenger_hand1_0[12]$" ||
  report "the weapon is not a dressable one of the template's weapon class"
[ "$first" = "$second" ] || report "the second spawn is not the recorded character"

# "<parent>/<name> <logical name> "<text>"": the shapes shown in each report.
shown() {
  grep -o '^sheet_scripted_world/0x[0-9A-F]*' "$1" | sed 's|.*/||' | sort | tr '\n' ' '
}
[ "$(shown shape.txt)" = "0x7EC606F5 " ] || fail "the single shape: $(shown shape.txt)"
[ -z "$(shown unshown.txt)" ] || fail "the hidden single shape still shows: $(shown unshown.txt)"
[ "$(shown first.txt)" = "0x7658FBE6 0x7EC606F5 " ] || fail "the group's first arrangement: $(shown first.txt)"
[ "$(shown second.txt)" = "0xF3FE00BA " ] || fail "the group's second arrangement: $(shown second.txt)"
[ -z "$(shown hidden.txt)" ] || fail "the hidden group still shows: $(shown hidden.txt)"

# "trigger <frame> <volume> <event> <fired> <player> <x> <y> <z>" (the last frame's list): each
# event came from a volume the player walked into, the spawn point's twice (back and ahead again), every other once.
fired=$(awk '$1 == "trigger" && $2 == 215 && $6 == "char_hero" { print $3 }' world_picks.txt | sort | uniq -c | awk '{ printf "%s %s; ", $2, $1 }')
[ "$fired" = "dressed_spawn_call 2; exo_line_closed_grip 1; exo_line_open_grip 1; scripted_world_group_first 1; \
scripted_world_group_hidden 1; scripted_world_group_second 1; scripted_world_objective 1; scripted_world_overlook_off 1; \
scripted_world_overlook_on 1; scripted_world_single_hidden 1; scripted_world_single_shown 1; " ] ||
  fail "the level's volumes did not fire as the player walked through them: $fired"
expect_once "Notification: The exo line is shut down.$" "the shut exo line was not refused once with its message"
grabs=$(awk '$1 == "skill" && $3 == "char_hero" && $5 == "exo_line_grab" { print $2 }' world_combat.txt)
[ "$(printf '%s\n' "$grabs" | grep -c .)" -eq 1 ] || report "the player did not take one exo line"
gripped=$(awk '$1 == "trigger" && $2 == 215 && $3 == "exo_line_open_grip" { print $5 }' world_picks.txt)
[ "$grabs" -ge "$gripped" ] || report "the player took an exo line before the open one's grip was used"
# "airborne <frame> <actor> jump|fall <height>" and "landed <frame> <actor> <highest> <height>
# <phase> <health>": the jump leaves the ground and never lands, as the cable caught it; the fall
# starts at the cable's end, and the landing on the ground is a hard one (phase 8) that took
# some of the player's health.
flights=$(awk '($1 == "airborne" || $1 == "landed") && $3 == "char_hero" { printf "%s %s; ", $1, ($1 == "airborne" ? $4 " " $5 : $4 " " $5 " " $6) }' world_combat.txt)
[ "$flights" = "airborne jump 0.0; airborne fall 910.0; landed 910.0 0.0 8; " ] ||
  report "the jump did not ride the cable to its end and fall from there: $flights"
awk '$1 == "landed" && $3 == "char_hero" { exit !($7 > 0 && $7 < 1) }' world_combat.txt ||
  report "the hard landing did not hurt the player"
expect_once "Notification: Objective complete.$" "the generic notification did not say its text once"

# "camera <frame> <camera> pitch <degrees> desired <degrees>": the chase's pitch before the
# overlook is switched on, the camera far up over the player while it holds the camera, and the
# chase's pitch again once it is switched off.
pitch() {
  awk -v at="$1" '$1 == "camera" && $2 == at { print $5 }' world_picks.txt
}
before=$(pitch 184) overlook=$(pitch 190) after=$(pitch 215)
[ -n "$before" ] && [ -n "$overlook" ] && [ -n "$after" ] || fail "the pick report lacks a camera line: $(cat world_picks.txt)"
awk -v b="$before" -v o="$overlook" -v a="$after" 'BEGIN { d = a - b; exit !(o > 60 && o > b + 30 && d < 1 && d > -1) }' ||
  fail "the overlook did not take the camera and give it back: pitch $before, $overlook under the node, $after after"
expect_alike world_end.txt "$1" --headless --gamemode ScriptedWorld --frames 215 --input-script "$2" \
  --combat-report world_combat.txt
exit 0
