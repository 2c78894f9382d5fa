#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 70 frames at 160 x 90 with the input
# script in which the hero walks into the exit of "ui_demo": the run exits 0 and logs no error,
# the exit's event fires once on the level's orbiter, after the walk began, and the loading
# state follows it; the pick report at frame 70 shows the exit volume's firing with the hero
# inside the volume (its box: centre 0 100 -160, half extents 300 200 60) in that frame, and the
# city centre is the main level by then (its content read).
# Runs in a temporary copy of data/.
# Usage: VTShippedPlayerRun.sh <vantrel> <walk input script>
set -u
log_context="trigger\|game state\|EventLevelExit\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 70 --size 160x90 --input-script "$2" --screenshot-at 70:exit.png \
  --pick-report picks.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_absent "\[3\]: " "the run logged an error"
expect_once "event EventLevelExit on default_sparks_orbiter" "the exit did not fire exactly once"
exit_line=$(printf '%s\n' "$output" | grep -n "event EventLevelExit on default_sparks_orbiter" | head -n 1 | cut -d: -f1)
loading_line=$(printf '%s\n' "$output" | grep -n "Pushing game state 'LevelLoading'" | tail -n 1 | cut -d: -f1)
[ -n "$loading_line" ] && [ "$loading_line" -gt "$exit_line" ] || fail "the exit took the game behind no loading screen"
firing=$(grep "^trigger 70 ui_demo_exit EventLevelExit " picks.txt)
[ -n "$firing" ] || { grep "^trigger" picks.txt; fail "the pick report shows no firing of the exit volume"; }
# The hero entered it by walking: not in the first frames, and standing inside it then.
printf '%s\n' "$firing" | awk '{ if ($5 > 2 && $6 == "char_hero" && $7 >= -300 && $7 <= 300 && $8 >= -100 && $8 <= 300 &&
                                    $9 >= -220 && $9 <= -100) ok = 1 } END { exit ok ? 0 : 1 }' ||
  fail "the exit fired without the hero inside its volume: $firing"
expect "Tutorial sheet of 'city_center'"
exit 0
