#!/bin/sh
# Runs the game headless in the game mode "Weakpoints" for 280 frames at 160 x 90 with the input
# script in which the player locks the sentinel the level's spawn point spawned and strikes it,
# once without aiming and once after aiming down at it: the run exits 0 without a failed
# assertion, the spawn point's spawn is announced before the sentinel is loaded, and the combat
# report shows the blows: the first strikes the body as a whole, whose report carries no weak
# point (reaction flag 0x800); the aim down, which would pick a leg on a body without weak points,
# is taken by the weak point the sentinel's scheme gave its head (the nearest to the aim), and the
# second blow strikes the head with its weak point active (flag 0x800) and takes health. The
# first blow, a light attack, raises a weapon impact as it lands: the player's actor names no
# weapon item of its own in this mode (the blade comes with its gear), so the default impact event
# plays, on the armoured sentinel's material with the armour sound; the heavy blow raises none. The
# sentinel's sound component plays that sound from its group of the sound data, which the level
# loaded, and the game capped its instances at 3 as the groups loaded; the level muted its sounds
# as it started (its lamp's mute event, after the spawn), so it plays unheard. The
# locked sentinel's limb indicators draw their rings and bars from the shipped image sets. The
# finisher action, with the head's weak point still aimed at, starts the weak-point finisher: its
# attacker sequence starts the finisher's skill on the player, whose track lines the two up for
# it. Its first alignment steps the player up to the weak point's bone, 70 units short of it (its
# offset), turned towards it: the bone in the sentinel's head, where its pose holds it (the pick
# report's head line while the player steps up): straight above where it stands while it is idle
# (frame 100), reeled back as the finisher starts. The heavy blow knocks the sentinel back,
# straight away from where the blow left (the player's place: the player stands there until the
# step-up), and it comes to rest before the finisher: so it stood idle the blow's distance (its
# "hit" line) from the player on the way to where the finisher finds it (its "placed" line), and
# the step-up goes for a head at rest. The second alignment places
# the sentinel facing the player, 90 units in front of it (its offset): the combat report's
# "placed" lines say where each set out from and arrived. The finisher animation's event
# that tracks the victim's head bone takes the game camera from the player to the sentinel's head (the pick
# report's follow line at the end). At 640 x 360 the run plays alike: the same shapes, outcome
# and combat report.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedWeakpointRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|spawn\|scheme\|blueprint"
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2
output=$("$1" --headless --size 160x90 --gamemode Weakpoints --frames 280 --input-script "$2" \
  --combat-report weakpoint_combat.txt --shape-report weakpoint_shapes.txt \
  --pick-report weakpoint_picks.txt --screenshot-at 100:weakpoint_idle.png --screenshot-at 240:weakpoint_step_up.png 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
expect_no_missing_image
printf '%s\n' "$output" | grep -q "event EventSpawnedObjectAboutToBeLoaded on weakpoint_sentinel_spawn" ||
  fail "the spawn point spawned nothing"
report() {
  fail "$1: $(cat weakpoint_combat.txt)"
}
[ -s weakpoint_combat.txt ] || fail "no combat report was written"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health share> <distance> <reach>", each
# followed by "part <frame> <attacker> <victim> <part> <flags>".
parts=$(awk '$1 == "part" && $3 == "char_hero" && $4 == "char_demo_sentinel" { print $2, $5, $6 }' weakpoint_combat.txt)
[ "$(printf '%s\n' "$parts" | grep -c .)" -eq 2 ] || report "the player's blows did not strike the sentinel twice"
weak() {
  # Whether the flag word (0x...) has the weak point's bit 0x800.
  [ $(( $1 & 0x800 )) -ne 0 ]
}
set -- $(printf '%s\n' "$parts" | sed -n 1p)
[ "$2" != head ] || report "the blow without aim struck the head"
if weak "$3"; then
  report "the blow without aim struck an active weak point"
fi
# "impact <frame> <event> <material> <sound>": the default event is 0x9A96FE38, the armoured
# material 0xF0FF1397.
awk -v at="$1" '$1 == "impact" && $2 == at && $3 == "0x9A96FE38" && $4 == "0xF0FF1397" && $5 == "0x78813934" {
  found = 1 } END { exit !found }' weakpoint_combat.txt || report "the first blow raised no weapon impact on the armour"
# "sound <frame> <object> <group> <event> <state> <playing> <cap>": the impact's sound on the
# muted sentinel, from its group 0x0E70ACFD, the one instance under the game's cap of 3.
[ "$(awk -v at="$1" '$1 == "sound" && $2 == at { print $3, $4, $5, $6, $7, $8 }' weakpoint_combat.txt)" = \
  "char_demo_sentinel 0x0E70ACFD 0x78813934 muted 1 3" ] ||
  report "the impact's sound did not play muted from the sentinel's group under the game's cap"
set -- $(printf '%s\n' "$parts" | sed -n 2p)
second=$1
if awk -v at="$second" '$1 == "impact" && $2 == at { found = 1 } END { exit !found }' weakpoint_combat.txt; then
  report "the heavy blow, whose message carries no impact bits, raised a weapon impact"
fi
[ "$2" = head ] || report "the aim down was not taken by the head's weak point"
weak "$3" || report "the blow on the head struck no active weak point"
awk -v at="$second" '$1 == "hit" && $2 == at && $3 == "char_hero" && $4 == "char_demo_sentinel" && $6 == "hit" && $7 < 0 {
  found = 1 } END { exit !found }' weakpoint_combat.txt || report "the blow on the weak point took no health"
# "skill <frame> <actor> <asked name> <skill>": the finisher was asked for at frame 230.
finisher=$(awk '$1 == "skill" && $3 == "char_hero" && $5 == "player_finisher_weakpoint" { print $2; exit }' weakpoint_combat.txt)
[ -n "$finisher" ] || report "the weak-point finisher's skill never started"
[ "$finisher" -ge 230 ] || report "the weak-point finisher's skill started at frame $finisher, before it was asked for"
# "placed <frame> <character> <from x> <from y> <from z> <x> <y> <z>": the player's step-up, then
# the sentinel's placing, both after the finisher's start.
placed() {
  awk -v who="$1" -v after="$finisher" '$1 == "placed" && $3 == who && $2 > after { print $2, $4, $6, $7, $9; exit }' weakpoint_combat.txt
}
player_placed=$(placed char_hero)
sentinel_placed=$(placed char_demo_sentinel)
[ -n "$player_placed" ] || report "the finisher's alignment did not move the player"
[ -n "$sentinel_placed" ] || report "the finisher's alignment did not move the sentinel"
# apart <x> <z> <other x> <other z> <length>: the two points stand that far apart horizontally,
# within a rounding of the report's tenths.
apart() {
  awk -v ax="$1" -v az="$2" -v bx="$3" -v bz="$4" -v want="$5" 'BEGIN {
    d = sqrt((ax - bx) ^ 2 + (az - bz) ^ 2) - want; exit !(d > -0.2 && d < 0.2) }'
}
# "head <frame> <object> <x> <y> <z>": where the sentinel's head bone stands, idle and as the
# player steps up to it.
head_at() {
  awk -v at="$1" '$1 == "head" && $2 == at && $3 == "char_demo_sentinel" { print $4, $6 }' weakpoint_picks.txt
}
idle_head=$(head_at 100)
struck_head=$(head_at 240)
[ -n "$idle_head" ] && [ -n "$struck_head" ] ||
  fail "the pick report gives no head of the sentinel at frames 100 and 240: $(grep '^head' weakpoint_picks.txt)"
heavy_distance=$(awk -v at="$second" '$1 == "hit" && $2 == at && $3 == "char_hero" { print $8; exit }' weakpoint_combat.txt)
set -- $player_placed $sentinel_placed $idle_head $struck_head
# $1 frame, $2 $3 the player's start (x z), $4 $5 where it stepped to; $6 frame, $7 $8 the
# sentinel's start, $9 ${10} where it was placed; ${11} ${12} the idle head (x z), ${13} ${14}
# the head as the player steps up.
[ "$6" -gt "$1" ] || report "the sentinel was placed before the player stepped up"
idle_place=$(awk -v px="$2" -v pz="$3" -v sx="$7" -v sz="$8" -v d="$heavy_distance" 'BEGIN {
  l = sqrt((sx - px) ^ 2 + (sz - pz) ^ 2); if (l < 0.1) exit 1
  printf "%.2f %.2f\n", px + (sx - px) * d / l, pz + (sz - pz) * d / l }') ||
  report "the finisher found the sentinel where the player stood"
apart "${11}" "${12}" $idle_place 0 || report "the idle sentinel's head is not straight above where it stood"
if apart "${13}" "${14}" "${11}" "${12}" 0; then
  report "the struck sentinel's head stands as its idle one"
fi
apart "$4" "$5" "${13}" "${14}" 70 || report "the player did not step up to 70 units short of the weak point's bone"
if apart "$2" "$3" "$7" "$8" 70; then
  report "the player already stood 70 units short of the weak point"
fi
apart "$4" "$5" "$9" "${10}" 90 || report "the sentinel was not placed 90 units in front of the player"
# "follow <frame> <camera> <object> <bone>": the camera follows the finisher victim's tracked
# head at the end.
tracked=$(awk '$1 == "follow" { line = $4 " " $5 } END { print line }' weakpoint_picks.txt)
[ "$tracked" = "char_demo_sentinel head" ] ||
  fail "the game camera does not follow the victim's tracked head: '$tracked': $(grep '^follow' weakpoint_picks.txt)"
expect_alike weakpoint_shapes.txt "$vantrel" --headless --gamemode Weakpoints --frames 280 --input-script "$input" \
  --combat-report weakpoint_combat.txt
exit 0
