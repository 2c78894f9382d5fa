#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 400 frames at 160 x 90 with the input
# script in which the player walks up to the demo enemy, locks it and strikes it with the pad
# until it dies: the run exits 0, the demo enemy dies once ("EventDied"), the blows after the kill
# strike no body ("EventHitBySkill" on it) and no assertion fails after the kill. Runs in a
# temporary copy of data/.
# Usage: VTShippedPlayKillRun.sh <vantrel> <input script>
set -u
output=$("$1" --headless --size 160x90 --gamemode KeyDriven --frames 400 --input-script "$2" 2>&1)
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
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
exit 0
