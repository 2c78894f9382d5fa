#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 440 frames at 160 x 90 with the input
# script in which the player walks up to the demo enemy, locks it and strikes it with the pad
# until it dies: the run exits 0, the demo enemy dies once ("EventDied"), the blows after the kill
# strike no body ("EventHitBySkill" on it) and no assertion fails after the kill. Before it dies
# the enemy takes up its parry and parries a blow: besides its first throw it starts skills of its
# own (0x50A6DB05, the parry and what it goes on into), and one blow more strikes it than its
# health takes (a parried blow strikes and takes nothing). Its riposte strikes the player, and the
# press right after that hit starts the hit reaction's follow-up attack (its combat report). Runs
# in a temporary copy of data/.
# Usage: VTShippedPlayKillRun.sh <vantrel> <input script>
set -u
output=$("$1" --headless --size 160x90 --gamemode KeyDriven --frames 440 --input-script "$2" --combat-report kill_combat.txt 2>&1)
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
# The riposte strikes the player, and a press within a second (60 frames) of that hit starts the
# follow-up attack (0x8622C3A3, the hero's second light attack).
struck=$(grep -m 1 "^hit [0-9]* demo_enemy char_hero demo_enemy_riposte hit " kill_combat.txt | cut -d ' ' -f 2)
[ -n "$struck" ] || fail "the riposte did not strike the player: $(cat kill_combat.txt)"
awk -v s="$struck" '$1 == "skill" && $3 == "char_hero" && $4 == "0x8622C3A3" && $5 == "player_attack_light_2" && $2 > s && $2 - s <= 60 { found = 1 }
  END { exit !found }' kill_combat.txt || fail "no follow-up attack came right after the riposte's hit: $(cat kill_combat.txt)"
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
exit 0
