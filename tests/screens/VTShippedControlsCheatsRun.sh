#!/bin/sh
# The developers' pad combinations in the key-driven state, headless at 320 x 180 and at 640 x 360;
# each script plays alike at both sizes. cheat_mode.input (92 frames) toggles the cheat mode
# twice with each of the three combinations (both triggers held and F8, up or left on the pad's
# cross) in "KeyDriven", whose mode opens the development keys: the game posts "Cheat mode on",
# then "Cheat mode off", three times (each first toggle's sequence made the player invulnerable,
# each second's vulnerable again), and the first is on screen halfway (the key-driven state shows
# the notification sheet): in the shape report and in the picture, where the notification
# panel's place at the top right (from the sheet's layout at 1920 x 1080) differs from the same
# frame of the same run with the HUD switched off. Its last combination, the debug state's, prints
# the player's position and pushes the debug state. In "Arenas", without cheats, the same presses
# post no notice, print no position and push no debug state.
# debug_panel.input pushes the debug state in "KeyDriven" (60 frames): halfway the shape report
# shows the debug panel with the player's position, at the end, after Escape, the panel is gone.
# No shape report shows a raw hash or text id.
# Runs in a temporary copy of data/.
# Usage: VTShippedControlsCheatsRun.sh <vantrel> <input directory> <VTPictureRegionCheck>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|notification"
vantrel=$1 inputs=$2 region_check=$3

# play <mode> <script> <size> <name> [options...]: the shape reports <name>.half (frame 30) and
# <name>.end; the run lasts a few frames beyond the script's last entry.
play() {
  mode=$1 script=$2 size=$3 name=$4
  shift 4
  frames=$(awk '!/^#/ && NF { if ($1 + 0 > last) last = $1 + 0 } END { print last + 18 }' "$inputs/$script")
  output=$("$vantrel" --headless --gamemode "$mode" --size "$size" --frames "$frames" --input-script "$inputs/$script" \
    --shape-report-at "30:$name.half" --shape-report "$name.end" "$@" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "$name: vantrel exited with $status"
    exit 1
  fi
  expect_no_assertion
  expect_shown_texts "$name.half" "$name.end"
}

# texts <shape report>: the texts the report's shapes show, sorted.
texts() {
  shape_lines "$1" | sed -n 's/^.* "\(.*\)"$/\1/p' | grep -v '^$' | sort -u
}

# shows <shape report> <text> <reason>, lacks <shape report> <text> <reason>
shows() {
  if ! texts "$1" | grep -q "$2"; then
    texts "$1" | head -n 20
    echo "$3"
    exit 1
  fi
}
lacks() {
  if texts "$1" | grep -q "$2"; then
    echo "$3"
    exit 1
  fi
}

# alike <name> <other name>: both runs showed the same texts halfway and at the end (the
# player's position printed with its digits aside).
alike() {
  for part in half end; do
    if [ "$(texts "$1.$part" | sed 's/(.*)/(...)/')" != "$(texts "$2.$part" | sed 's/(.*)/(...)/')" ]; then
      texts "$1.$part" >"$1.$part.texts"
      texts "$2.$part" >"$2.$part.texts"
      diff "$1.$part.texts" "$2.$part.texts" | head -n 10
      echo "$1 and $2 showed other texts at the $part"
      exit 1
    fi
  done
}

# notices <name>: the cheat mode's notices the run posted, in their order.
notices() {
  sed -n 's/^.*Notification: \(Cheat mode o[nf]*\)$/\1/p' "$1.log"
}

for size in 320x180 640x360; do
  play KeyDriven cheat_mode.input "$size" "cheats_$size" --screenshot-at "30:cheats_$size.half.png"
  printf '%s\n' "$output" >"cheats_$size.log"
  if [ "$(notices "cheats_$size" | tr '\n' ,)" != "Cheat mode on,Cheat mode off,Cheat mode on,Cheat mode off,Cheat mode on,Cheat mode off," ]; then
    grep -i "notification" "cheats_$size.log" | tail -n 10
    echo "$size: each combination's two toggles (F8, up, left) did not post \"Cheat mode on\", then \"Cheat mode off\""
    exit 1
  fi
  expect_once "Pushing game state 'DevDebugGameState'" "$size: the debug state's combination pushed the debug state more than once"
  expect_once "Notification: Player Position: (" "$size: the debug state's combination printed the position more than once"
  shows "cheats_$size.half" "Cheat mode on" "$size: the notice of the first toggle is not on screen"
  cp usersettings.ini usersettings.shipped && printf 'hud_enabled = false\n' >>usersettings.ini || exit 1
  "$vantrel" --headless --gamemode KeyDriven --size "$size" --frames 31 --input-script "$inputs/cheat_mode.input" \
    --screenshot-at "30:cheats_$size.hidden.png" >/dev/null 2>&1 || { echo "$size: the run without the HUD failed"; exit 1; }
  mv usersettings.shipped usersettings.ini || exit 1
  "$region_check" "cheats_$size.hidden.png" "cheats_$size.half.png" 0.80 0.10 0.98 0.29 "notification panel" ||
    { echo "$size: the notice of the first toggle is not in the picture"; exit 1; }

  # The debug panel's runs compare no pictures: the second size renders through the cheap preset.
  cheap=
  [ "$size" = 320x180 ] || cheap=with_cheap_preset
  $cheap play KeyDriven debug_panel.input "$size" "debug_$size"
  expect "Pushing game state 'DevDebugGameState'"
  expect "Player Position: ("
  shows "debug_$size.half" "^Debug panel$" "$size: the combination opened no debug panel"
  shows "debug_$size.half" "^Player Position: (" "$size: the debug panel shows no player position"
  lacks "debug_$size.end" "^Debug panel$" "$size: Escape left the debug panel open"
done
alike cheats_320x180 cheats_640x360
alike debug_320x180 debug_640x360

play Arenas cheat_mode.input 320x180 arenas
printf '%s\n' "$output" >arenas.log
if [ -n "$(notices arenas)" ]; then
  echo "Arenas: a combination toggled the cheat mode without cheats"
  exit 1
fi
expect_absent "Pushing game state 'DevDebugGameState'" "Arenas: the debug state's combination pushed the debug state without cheats"
expect_absent "Player Position: (" "Arenas: the debug state's combination printed the position without cheats"
