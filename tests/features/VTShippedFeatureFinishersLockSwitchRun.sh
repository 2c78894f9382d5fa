#!/bin/sh
# feature_finishers_lock_switch.input in the game mode "Finishers", headless at 320 x 180 for 70
# frames: the lock taken with the middle button moves, at the next-target key, to the enemy on
# the side the move direction points to, and back. The pick report shows both enemies in view when
# the key is pressed; the combat report's track lines show where the lock went.
# Runs in a temporary copy of data/. Usage: VTShippedFeatureFinishersLockSwitchRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_program "$1" --headless --gamemode Finishers --frames 70 --size 320x180 --input-script "$2" --combat-report switch_combat.txt \
  --pick-report switch_picks.txt --screenshot-at 50:both_in_view.png --screenshot-at 57:switched.png --screenshot switch_end.png
expect_no_assertion
# "box <frame> <object> <first column> <first row> <last column> <last row>"
column() {
  awk -v frame="$1" -v object="$2" '$1 == "box" && $2 == frame && $3 == object { print $4 }' switch_picks.txt
}
for frame in 50 57; do
  left=$(column $frame char_demo_severable)
  right=$(column $frame char_demo_finishable)
  [ -n "$left" ] && [ -n "$right" ] && [ "$left" -lt "$right" ] ||
    fail "at frame $frame the severable enemy is not in view left of the locked one: '$left' '$right'"
done
# "track <frame> <player> <locked target>", one line at each change of the lock.
tracks=$(awk '$1 == "track" && $3 == "char_hero" { print $2 ":" $4 }' switch_combat.txt | uniq | tr '\n' ' ')
[ "$tracks" = "20:char_demo_finishable 51:char_demo_severable 58:char_demo_finishable " ] ||
  fail "the next-target key did not move the lock to the side the move direction points to and back: $tracks"
exit 0
