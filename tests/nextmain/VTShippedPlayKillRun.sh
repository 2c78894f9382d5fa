#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 640 frames at 160 x 90 with the input
# script in which the player walks up to the demo enemy, locks it and strikes it with the pad
# until it dies: the run exits 0, the demo enemy dies once ("EventDied"), the blows after the kill
# strike no body ("EventHitBySkill" on it) and no assertion fails after the kill. Before it dies
# the enemy takes up its parry and parries a blow: besides its first throw it starts skills of its
# own (0x50A6DB05, the parry and what it goes on into), and one blow more strikes it than its
# health takes (a parried blow strikes and takes nothing). The combat report shows the fight: the
# parried blow, the riposte the parry goes on into and its blow, which takes health from the
# player, the follow-up attack the player's next press starts within a second of that blow, and
# a dodge the enemy starts in answer to a blow of the player, which the dodge evades (a miss, not
# a hit). After the kill the lock goes on to the ranged worker ahead ("key_demo_worker", of the
# worker's ranged family), never to the player's inventory double; the worker shoots the player
# from beyond the reach of a close-combat blow as the player walks up, and the player's blows
# kill it: it dies once. The script plays alike at 640 x 360: the same shapes at its end, outcome
# and combat report. Runs in a temporary copy of data/.
# Usage: VTShippedPlayKillRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode KeyDriven --frames 640 --input-script "$2" \
  --combat-report kill_combat.txt --shape-report kill_shapes.txt 2>&1)
status=$?
fail() {
  printf '%s\n' "$output" | grep -i "EventDied\|EventHitBySkill\|ASSERTION\|error" | tail -n 20
  echo "$1"
  exit 1
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
deaths=$(printf '%s\n' "$output" | grep -c "event EventDied on demo_enemy")
[ "$deaths" -eq 1 ] || fail "the demo enemy died $deaths times, not once"
afterDeath=$(printf '%s\n' "$output" | sed -n '/event EventDied on demo_enemy/,$p' | grep -c "event EventHitBySkill on demo_enemy")
[ "$afterDeath" -eq 0 ] || fail "the dead demo enemy took $afterDeath more blows"
beforeDeath=$(printf '%s\n' "$output" | sed -n '1,/event EventDied on demo_enemy/p')
starts=$(printf '%s\n' "$beforeDeath" | grep -c "event 0x50A6DB05 on demo_enemy")
[ "$starts" -ge 3 ] || fail "the demo enemy started $starts skills before it died: it never took up its parry"
# The shipped hand weapon takes the demo enemy's health in four blows.
blows=$(printf '%s\n' "$beforeDeath" | grep -c "event EventHitBySkill on demo_enemy")
[ "$blows" -ge 5 ] || fail "$blows blows struck the demo enemy before it died: none was parried"
# The combat report: "skill <frame> <actor> <asked name> <skill>" and
# "hit <frame> <attacker> <victim> <skill> <outcome> <health share> <distance> <reach>" and
# "miss <frame> <attacker> <target> <skill> <reason> <distance> <reach>".
report() {
  fail "$1: $(cat kill_combat.txt)"
}
[ -s kill_combat.txt ] || fail "no combat report was written"
parried=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "demo_enemy" && $6 == "parried" { print $2; exit }' kill_combat.txt)
[ -n "$parried" ] || report "the combat report lacks the demo enemy's parry of a player's blow"
riposte=$(awk -v after="$parried" '$1 == "skill" && $2 >= after && $3 == "demo_enemy" && $5 == "demo_enemy_riposte" { print $2; exit }' \
  kill_combat.txt)
[ -n "$riposte" ] || report "the demo enemy did not go on from its parry into its riposte"
awk -v after="$riposte" '$1 == "hit" && $2 >= after && $3 == "demo_enemy" && $4 == "char_hero" && $5 == "demo_enemy_riposte" &&
  $6 == "hit" && $7 < 0 { found = 1 } END { exit !found }' kill_combat.txt || report "the riposte's blow never struck the player"
# The press that follows the riposte's blow within a second is the follow-up attack.
hurt=$(awk '$1 == "hit" && $3 == "demo_enemy" && $4 == "char_hero" && $5 == "demo_enemy_riposte" && $6 == "hit" { print $2; exit }' kill_combat.txt)
awk -v after="$hurt" '$1 == "skill" && $2 > after && $3 == "char_hero" { found = ($4 == "0x8622C3A3" && $2 - after <= 60); exit }
  END { exit !found }' kill_combat.txt || report "the player's attack after the riposte's blow was not the follow-up"
# A dodge answers the warning of a blow the player started a moment before.
dodged=$(awk '$1 == "skill" && $3 == "char_hero" && $5 ~ /^player_attack/ { attack = $2 }
  $1 == "skill" && $3 == "demo_enemy" && $5 ~ /^demo_enemy_dodge_/ && attack != "" && $2 - attack <= 20 { print $5; exit }' kill_combat.txt)
[ -n "$dodged" ] || report "the demo enemy never dodged a blow of the player"
grep -q "^miss [0-9]* char_hero demo_enemy player_attack_[a-z_0-9]* evaded " kill_combat.txt ||
  report "the demo enemy's dodge evaded no blow of the player"
# The player's inventory double stands where the player does but is no actor: no blow is meant for it.
if grep -q "^\(hit\|miss\) [0-9]* [^ ]* char_hero_inventory " kill_combat.txt; then
  report "a blow was meant for the player's inventory double"
fi
# The lock the kill lets go of goes on to the next enemy in view, the ranged worker, and never to
# the inventory double.
killed=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "demo_enemy" { last = $2 } END { print last }' kill_combat.txt)
relock=$(awk -v after="$killed" '$1 == "track" && $2 > after && $3 == "char_hero" { print $4; exit }' kill_combat.txt)
[ "$relock" = key_demo_worker ] || report "after the kill the lock went to \"$relock\", not to the ranged worker"
if awk -v after="$killed" '$1 == "track" && $2 > after && $4 == "char_hero_inventory" { found = 1 } END { exit !found }' kill_combat.txt; then
  report "after the kill the lock went to the player's inventory double"
fi
# The ranged worker: its shot strikes the player from farther than any close-combat blow reaches
# (the player's light attacks reach 250, the close-combat slash 300), within the shot's reach, and
# takes a share of the player's health; the player's blows then kill it, once.
worker_deaths=$(printf '%s\n' "$output" | grep -c "event EventDied on key_demo_worker")
[ "$worker_deaths" -eq 1 ] || fail "the ranged worker died $worker_deaths times, not once"
awk '$1 == "hit" && $3 == "key_demo_worker" && $4 == "char_hero" && $5 == "worker_ranged_shot" && $6 == "hit" && $7 < 0 &&
  $8 > 300 && $8 <= $9 { found = 1 } END { exit !found }' kill_combat.txt || report "no shot of the ranged worker struck the player from afar"
blows=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "key_demo_worker" && $6 == "hit" && $7 < 0' kill_combat.txt | wc -l)
[ "$blows" -ge 4 ] || report "$blows blows of the player took the ranged worker's health, not four"
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
expect_alike kill_shapes.txt "$1" --headless --gamemode KeyDriven --frames 640 --input-script "$2" --combat-report kill_combat.txt
exit 0
