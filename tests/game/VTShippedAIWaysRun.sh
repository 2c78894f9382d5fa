#!/bin/sh
# Runs the game headless in the game mode "AIWays" for 300 frames at 160 x 90 with the input
# script in which the player stands, turns round to strike the dog behind him, then walks up to
# the zombie ahead and away from it again. The combat report shows
# each behaviour in its state, skill and move lines:
# - the patrol walks its route ("ai_patrol_round"), sees the player from its first waypoint and
#   attacks; its alert brings its mate of the same group into the attack on the next frame;
#   out of its leash it goes home and, home again, takes up its route once more;
# - the zombie sleeps while the player stands in sight of it and wakes into its attack only once
#   he has come close; when he leaves its leash it turns home, and turns on him again as it
#   still sees him; a second zombie, marked to wake on sight ("ai_zombie_watch"), attacks as soon
#   as it sees him, and, sent home by its leash, turns on him again as it sees him near its home;
# - the robotic dog behind the player takes him down from behind ("backstab", a hit that takes
#   his health, which the blows of the run leave him enough of to stand), takes his
#   blow, and strafes about him between its strikes;
# - the melee drone circles the player between its strikes: its circle ends at another bearing
#   about him than it began at;
# - the NanoMonster stands idle until the player's blow (the script's light attack) and then
#   turns on him; its tail, a child with a skeleton of its own, takes the boss's pose: its bones
#   close on the boss's as it first follows it.
# The run exits 0 without a failed assertion and writes its last picture.
# Runs in a temporary copy of data/.
# Usage: VTShippedAIWaysRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|ai_"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode AIWays --frames 300 --input-script "$2" \
  --combat-report ai_ways_combat.txt --screenshot ai_ways_last.png 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s ai_ways_combat.txt ] || fail "no combat report was written"
[ "$(head -c 4 ai_ways_last.png 2>/dev/null | od -An -c | tr -d ' \n')" = "211PNG" ] || fail "no last picture was written"
expect_no_assertion
report() {
  fail "$1: $(grep '^state\|^move\|^skill [0-9]* ai_dog' ai_ways_combat.txt | tr '\n' ';')"
}
# state <frame> <actor> <state>: the patrol's states in their order.
patrol=$(awk '$1 == "state" && $3 == "ai_patrol" { printf "%s ", $4 }' ai_ways_combat.txt)
case $patrol in
Route\ Attack\ ReturnToBase\ Idle\ Route\ *) ;;
*) report "the patrol went through '$patrol', not its route, the attack, the way home and its route again" ;;
esac
seen=$(awk '$1 == "state" && $3 == "ai_patrol" && $4 == "Attack" { print $2; exit }' ai_ways_combat.txt)
alerted=$(awk '$1 == "state" && $3 == "ai_patrol_mate" && $4 == "Attack" { print $2; exit }' ai_ways_combat.txt)
[ -n "$alerted" ] && [ "$alerted" -ge "$seen" ] && [ "$alerted" -le $((seen + 2)) ] ||
  report "the patrol's mate did not join its attack (frames '$seen' and '$alerted')"
# The zombie stays asleep while the player stands (the script's walk starts at frame 100); it
# goes home once he has left and turns on him again.
woke=$(awk '$1 == "state" && $3 == "ai_zombie" { print $2 " " $4; exit }' ai_ways_combat.txt)
case $woke in
*\ Attack) [ "${woke% *}" -ge 101 ] || report "the zombie woke at frame ${woke% *}, before the player came near" ;;
*) report "the zombie never woke into its attack ('$woke')" ;;
esac
zombie=$(awk '$1 == "state" && $3 == "ai_zombie" { printf "%s ", $4 }' ai_ways_combat.txt)
case $zombie in
Attack\ ReturnToBase\ Attack\ *) ;;
*) report "the zombie went through '$zombie', not its attack, the way home and its attack again" ;;
esac
watch=$(awk '$1 == "state" && $3 == "ai_zombie_watch" { printf "%s:%s ", $2, $4 }' ai_ways_combat.txt)
case $watch in
*:Attack\ *) [ "${watch%%:*}" -lt 51 ] || report "the zombie that wakes on sight first attacked at frame ${watch%%:*}" ;;
*) report "the zombie that wakes on sight never attacked ('$watch')" ;;
esac
case " $watch" in
*:ReturnToBase\ *:Attack\ *) ;;
*) report "the zombie that wakes on sight did not turn on the player from its way home ('$watch')" ;;
esac
# skill <frame> <actor> <asked name> <skill>, hit <frame> <attacker> <victim> ...: the takedown.
grep -q "^skill [0-9]* ai_dog backstab backstab\$" ai_ways_combat.txt || report "the robotic dog took no one down"
grep -q "^hit [0-9]* ai_dog char_hero backstab hit -0\.[0-9]*[1-9]" ai_ways_combat.txt ||
  report "the robotic dog's takedown took none of the player's health"
! grep -q "^down [0-9]* char_hero " ai_ways_combat.txt || report "the player fell: $(grep '^hit [0-9]* [a-z_]* char_hero' ai_ways_combat.txt)"
grep -q "^hit [0-9]* char_hero ai_dog player_attack_light_[0-9] hit " ai_ways_combat.txt || report "the player's blow did not strike the dog"
# move <frame> <actor> <movement> <bearing> <distance>: the dog's strafe, the drone's circle.
grep -q "^move [0-9]* ai_dog \(left\|right\|front-left\|front-right\) " ai_ways_combat.txt ||
  report "the robotic dog never strafed about the player"
circle=$(awk '$1 == "move" && $3 == "ai_drone" && $4 ~ /^circle-(left|right)$/ { from = $5 }
  $1 == "move" && $3 == "ai_drone" && $4 == "circle-end" && from != "" {
    turn = $5 - from; if (turn < 0) turn = -turn; if (turn > 180) turn = 360 - turn
    print turn; exit }' ai_ways_combat.txt)
[ -n "$circle" ] && [ "$circle" -ge 20 ] || report "the drone did not circle the player (it turned '$circle' degrees about him)"
# The NanoMonster's first state is its attack, after the player's first blow started.
blow=$(awk '$1 == "skill" && $3 == "char_hero" { print $2; exit }' ai_ways_combat.txt)
reacted=$(awk '$1 == "state" && $3 == "ai_nanomonster" { print $2 " " $4; exit }' ai_ways_combat.txt)
[ -n "$blow" ] || report "the player struck no blow"
case $reacted in
*\ Attack) [ "${reacted% *}" -ge "$blow" ] || report "the NanoMonster attacked at frame ${reacted% *}, before the player's blow at $blow" ;;
*) report "the NanoMonster did not turn on the player who struck at it ('$reacted')" ;;
esac
# sync <frame> <boss> <child> <weight> <gap before> <gap after>: the tail follows the boss.
awk '$1 == "sync" && $3 == "ai_nanomonster" && $4 == "ai_nanomonster_tail" && $6 + 0 > 10 && $7 + 0 < $6 / 10 { found = 1 }
  END { exit !found }' ai_ways_combat.txt ||
  report "the NanoMonster's tail did not take its pose: $(grep '^sync' ai_ways_combat.txt | tr '\n' ';')"
exit 0
