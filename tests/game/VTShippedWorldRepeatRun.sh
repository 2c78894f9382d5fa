#!/bin/sh
# Plays two shipped input scripts headless three times each and finds that they play the same:
# the combat limbs prototype struck behind its guard ("CombatLimbs", limbs_prototype_guard.input,
# 180 frames) and the key-driven look ("KeyDriven", key_driven_look.input, 50 frames). Each is
# played at 160 x 90, then again slowed down (on one processor, with one lavapipe thread), then at
# 640 x 360. The slowed run writes the same combat report and the same pick report, byte for byte,
# as the first; the run at 640 x 360 the same combat report (its misses too) and the same cameras
# in its pick report. A simulation that followed the wall clock, the frames' cost or the order in
# which threads finish would strike, miss and turn at other frames in the slowed run. The look's
# camera, whose stick turns it to look up from below the point it circles, stays over the ground
# at every frame (the pick report's camera height, asked for every frame, is positive). Looking
# up towards the sun there, the player still stands out against the sky on the picture (the lens
# flares take the sun's glow, not the whole sky round it, which washed the picture white-blue),
# and the smoke drifting across the sky there shows no square of the renderer's clear colour
# round its puffs (a sprite's transparent corner left the scene's alpha at 0, which the
# composite takes for a place nothing covered). The mouse then turns the camera down behind the
# player again, not over his head: at frames 30 and 45 he is drawn inside the frame.
# Runs in a temporary copy of data/.
# Usage: VTShippedWorldRepeatRun.sh <vantrel> <input directory> <VTPicturePointsApartCheck>
#   <VTPictureColourAbsentCheck>
set -u
log_context="ASSERTION\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 inputs=$2 apart_check=$3 colour_check=$4
# One processor of those this test may use.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')

# play <name> <size> [runner...]: plays $script in $mode for $frames frames; the run's reports are
# <name>_combat.txt and <name>_picks.txt, its pictures those of the frames the pick report covers.
play() {
  run_name=$1 run_size=$2
  shift 2
  output=$("$@" "$vantrel" --headless --size "$run_size" --gamemode "$mode" --frames "$frames" --input-script "$script" \
    --combat-report "${run_name}_combat.txt" --pick-report "${run_name}_picks.txt" --pick-report-heights \
    --screenshot-at "$((frames / 2)):${run_name}_half.png" --screenshot-at "$((frames * 3 / 5)):${run_name}_later.png" \
    --screenshot-at "$((frames * 9 / 10)):${run_name}_mouse.png" --screenshot "${run_name}_last.png" 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "$run_name: vantrel exited with $status"
  expect_no_assertion
  [ -s "${run_name}_picks.txt" ] || fail "$run_name: no pick report was written"
}

same() {
  if ! cmp -s "$1" "$2"; then
    diff "$1" "$2" | head -n 20
    fail "$3"
  fi
}

for run in "limbs CombatLimbs 180 limbs_prototype_guard.input" "look KeyDriven 50 key_driven_look.input"; do
  set -- $run
  name=$1 mode=$2 frames=$3 script=$inputs/$4
  play "$name" 160x90
  play "${name}_slowed" 160x90 env LP_NUM_THREADS=1 taskset -c "$cpu"
  play "${name}_large" 640x360
  [ "$name" = look ] || [ -s "${name}_combat.txt" ] || fail "$name: no combat report was written"
  same "${name}_combat.txt" "${name}_slowed_combat.txt" "$name: the slowed run's combat differs"
  same "${name}_picks.txt" "${name}_slowed_picks.txt" "$name: the slowed run's pick report differs"
  same "${name}_combat.txt" "${name}_large_combat.txt" "$name: the combat at 640 x 360 differs"
  grep "^camera \|^follow \|^shake " "${name}_picks.txt" >"${name}_cameras.txt"
  grep "^camera \|^follow \|^shake " "${name}_large_picks.txt" >"${name}_large_cameras.txt"
  [ -s "${name}_cameras.txt" ] || fail "$name: the pick report has no camera"
  same "${name}_cameras.txt" "${name}_large_cameras.txt" "$name: the cameras at 640 x 360 stand otherwise"
done
# The look holds the right stick up until the chase camera looks up from below the point it
# circles: it stays over the ground ("height <frame> <camera> <height>") at every frame.
heights=$(awk '$1 == "height" { print $4 }' look_picks.txt)
[ "$(awk '$1 == "height" { print $2 }' look_picks.txt | sort -u | wc -l)" -ge 50 ] ||
  fail "the look's pick report lacks the camera's height of some frame: $(grep -c '^height' look_picks.txt) lines"
for height in $heights; do
  awk -v h="$height" 'BEGIN { exit !(h > 0) }' || fail "the look's camera went under the ground: $(grep '^height\|^camera' look_picks.txt)"
done
# The mouse then turns it down behind the player again: at frame 45 it stands over the ground
# behind him, not straight over him ("camera <frame> <camera> pitch <p> desired <d>" below 45
# degrees), and he is drawn inside the frame, as at frame 30.
for picks in look_picks.txt look_large_picks.txt; do
  for frame in 30 45; do
    awk -v f="$frame" '$1 == "frame" && $2 == f && $3 == "char_hero" && $6 == "hit" && $4 > 0 && $4 < 1 && $5 > 0 && $5 < 1 {
      found = 1 } END { exit !found }' "$picks" || fail "the look's player is not in the frame at $frame: $(grep "^frame $frame \|^camera $frame " "$picks")"
  done
  awk '$1 == "camera" && $2 == 45 { found = 1; if (!($5 > -55 && $5 < 45)) bad = 1 } END { exit !(found && !bad) }' "$picks" ||
    fail "the look's camera at frame 45 does not stand behind the player: $(grep '^camera 45 \|^height 45 ' "$picks")"
done
# At frame 30 the camera looks up from below the player towards the sun: the player's drawn body
# ("frame <N> <object> <u> <v> ...") stands apart in colour from the sky a third of the picture
# above it, at both sizes.
for picks in look_picks.txt look_large_picks.txt; do
  set -- $(awk '$1 == "frame" && $2 == 30 && $3 == "char_hero" && $6 == "hit" { print $4, $5, $5 - 0.3 }' "$picks")
  [ "$#" -eq 3 ] || fail "the look's player is not drawn at frame 30: $(grep '^frame 30 ' "$picks")"
  "$apart_check" "${picks%_picks.txt}_later.png" "$1" "$2" "$1" "$3" 40 "player and the sky above him" ||
    fail "the look's picture at frame 30 washes the player into the sky"
  # The clear colour of data/config/simple.renderer_config.json, (0.2, 0.4, 0.6).
  "$colour_check" "${picks%_picks.txt}_later.png" 51 102 153 "look's picture at frame 30" ||
    fail "the look's picture at frame 30 shows the clear colour where the smoke crosses the sky"
done
exit 0
