#!/bin/sh
# Runs the game headless at 160 x 90 on the finisher level "finisher_demo", whose finishable demo
# enemy stands in front of the player, with the input script in which the player strikes it
# below a quarter of its health and then finishes it: in the game mode "KeyDrivenFinishers"
# (the key-driven state, "key") with the interact key held for the finisher's charge, in
# "Finishers" (the action-driven state, "action") with the finisher action. A finisher asked for
# before the enemy is weak starts nothing. The run exits 0; the combat report shows the
# finisher's own blow (the skill its attacker sequence starts, "player_finisher") starting after
# the finisher was asked for and no earlier, and striking the enemy, the finisher's victim; the log shows the enemy
# dying once, after that blow's skill started, and in the key-driven state the camera sequence
# played (the finisher always succeeds on this enemy); in the action-driven state the two photo
# sessions after the finisher start with the player shown and then hidden. The script plays alike at 640 x 360: the
# same shapes at its end, outcome and combat report. Runs in a temporary copy of data/.
# Usage: VTShippedCombatFinisherRun.sh <vantrel> key|action <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="Finisher\|CAMERA\|EventDied\|ASSERTION\|error"
# The frame of the request in the script, which the combat report counts alike.
case "$2" in
key) mode=KeyDrivenFinishers asked=240 ;;
action) mode=Finishers asked=250 ;;
*) echo "unknown state '$2'"; exit 2 ;;
esac
output=$("$1" --headless --size 160x90 --gamemode "$mode" --frames 420 --input-script "$3" \
  --combat-report finisher_combat.txt --shape-report finisher_shapes.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
[ -s finisher_combat.txt ] || fail "no combat report was written"
report() {
  fail "$1: $(cat finisher_combat.txt)"
}
# "skill <frame> <actor> <asked name> <skill>": the finisher's blow is the skill its attacker
# sequence starts on the player.
started=$(awk '$1 == "skill" && $3 == "char_hero" && $5 == "player_finisher" { print $2; exit }' finisher_combat.txt)
[ -n "$started" ] || report "no finisher started"
[ "$started" -ge "$asked" ] || report "the finisher started at frame $started, before it was asked for at frame $asked"
# The key-driven finisher starts once its half-second charge has run out.
[ "$started" -le $((asked + 40)) ] || report "the finisher started at frame $started, long after it was asked for"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health change> <distance> <reach>".
awk -v after="$started" '$1 == "hit" && $2 >= after && $3 == "char_hero" && $4 == "char_demo_finishable" &&
  $5 == "player_finisher" && $6 == "finisher" && $7 < 0 { found = 1 } END { exit !found }' finisher_combat.txt ||
  report "the finisher's blow never struck the enemy"
expect_once "event EventDied on char_demo_finishable" "the enemy died more than once"
if [ "$2" = key ]; then
  expect_once "Activating CAMERA sequence" "the camera sequence was activated more than once"
  expect_absent "NOT Activating CAMERA sequence" "a finisher played without its camera sequence"
else
  # The camera log lines are the key-driven finisher's own.
  expect_absent "Activating CAMERA sequence" "the action-driven finisher wrote the key-driven camera log line"
  # The photo sessions after the finisher: the "Player Visible" control starts as the player's
  # model stands, shown in the first session, hidden by that control in the second.
  sessions=$(printf '%s\n' "$output" | sed -n 's/.*the photo session starts with its controls .*"Player Visible" \([a-z]*\),.*/\1/p' | tr '\n' ' ')
  [ "$sessions" = "on off " ] || fail "the photo sessions started with \"Player Visible\" '$sessions', not on and then off"
fi
expect_alike finisher_shapes.txt "$1" --headless --gamemode "$mode" --frames 420 --input-script "$3" \
  --combat-report finisher_combat.txt
exit 0
