#!/bin/sh
# The player looks around with the stick and with the mouse in both main states: the action-driven
# state ("GameplayRules", look_around.input) and the key-driven one ("KeyDriven",
# key_driven_look.input), headless at 160 x 90 for 50 frames. Each state runs three times:
# without input, with the script's stick lines only and with its cursor lines only. The pick report's chase camera
# (--pick-report: "camera <frame> <camera> pitch <p> desired <d>") stands at another pitch after
# the stick than without input, and after the mouse too; each last picture differs from the one
# without input, and no shape report of a run shows a raw hash or text id as its text. Last,
# development_keys.input presses the key-driven state's development keys: in "Arenas", without
# cheats, they do nothing (no position is printed); in "KeyDriven", with cheats, the position key
# prints the player's position. The look runs with input and the development keys with cheats
# play alike at 640 x 360: the same shapes, outcome and camera pitch (a look turns alike at every
# size), and the same positions printed. In the key-driven state the look up with the stick turns
# the interactors' hint panels wholly below the frame: none of them is listed then, while the run
# without input lists one. Then camera_bobbing.input turns the walk bob on in the
# pause menu's gameplay options and walks, in both states: the view stands still while the player
# stands and bobs while the player walks (the pick report's "shake" offsets), alike at 640 x 360.
# Runs in a temporary copy of data/. Usage: VTShippedControlsRun.sh <vantrel> <input directory>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|camera"
vantrel=$1 inputs=$2
frames=50

# look <mode> <name> <input script or -> : the run's picture <name>.png, picks <name>.picks and
# shapes <name>.shapes.
look() {
  mode=$1 name=$2 script=$3
  if [ "$script" = "-" ]; then
    set --
  else
    set -- --input-script "$script"
  fi
  output=$("$vantrel" --headless --gamemode "$mode" --size 160x90 --frames "$frames" --screenshot "$name.png" \
    --pick-report "$name.picks" --shape-report "$name.shapes" "$@" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "$name: vantrel exited with $status"
    exit 1
  fi
  expect_no_assertion
  expect_shown_texts "$name.shapes"
  [ "$script" = "-" ] || expect_alike "$name.shapes" "$vantrel" --headless --gamemode "$mode" --frames "$frames" \
    --pick-report "$name.picks" "$@"
}

# pitch <picks>: the chase camera's pitch in the last picture.
pitch() {
  sed -n "s/^camera $frames [^ ]* pitch \([-0-9.]*\) desired [-0-9.]*$/\\1/p" "$1" | head -n 1
}

# desired <picks>: the chase camera's desired pitch in the last picture.
desired() {
  sed -n "s/^camera $frames [^ ]* pitch [-0-9.]* desired \([-0-9.]*\)$/\\1/p" "$1" | head -n 1
}

# bounded <state> <input kind> <moved picks>: a look keeps the desired pitch at the pitch shown
# (within the camera's pitch range), so that turning back moves the camera at once.
bounded() {
  shown=$(pitch "$3") wanted=$(desired "$3")
  if ! awk -v a="$shown" -v b="$wanted" 'BEGIN { d = a - b; exit !(d < 0.01 && d > -0.01) }'; then
    echo "$1: after the $2 the camera shows pitch $shown but wants $wanted degrees"
    exit 1
  fi
}

# turned <state> <input kind> <still picks> <moved picks> <still picture> <moved picture>
turned() {
  still=$(pitch "$3") moved=$(pitch "$4")
  if [ -z "$still" ] || [ -z "$moved" ]; then
    grep "^camera" "$3" "$4"
    echo "$1: a pick report names no chase camera for the last picture"
    exit 1
  fi
  if ! awk -v a="$still" -v b="$moved" 'BEGIN { d = a - b; exit !(d > 1 || d < -1) }'; then
    echo "$1: the $2 left the camera's pitch at $moved degrees (without input $still)"
    exit 1
  fi
  if cmp -s "$5" "$6"; then
    echo "$1: the $2 changed nothing on screen"
    exit 1
  fi
}

for state in action key; do
  if [ "$state" = action ]; then
    mode=GameplayRules script=$inputs/look_around.input stick="stick camera"
  else
    mode=KeyDriven script=$inputs/key_driven_look.input stick="RTHUMB"
  fi
  grep -v "cursor" "$script" >"${state}_stick.input"
  grep -v "$stick" "$script" >"${state}_mouse.input"
  if ! grep -q "$stick" "${state}_stick.input" || ! grep -q "cursor" "${state}_mouse.input"; then
    echo "$script lacks its stick or its cursor lines"
    exit 1
  fi
  look "$mode" "${state}_still" -
  look "$mode" "${state}_stick" "${state}_stick.input"
  look "$mode" "${state}_mouse" "${state}_mouse.input"
  turned "$mode" stick "${state}_still.picks" "${state}_stick.picks" "${state}_still.png" "${state}_stick.png"
  turned "$mode" mouse "${state}_still.picks" "${state}_mouse.picks" "${state}_still.png" "${state}_mouse.png"
  bounded "$mode" stick "${state}_stick.picks"
  bounded "$mode" mouse "${state}_mouse.picks"
  # Looking up from below, the key-driven camera sees the interactors of the level below the frame:
  # their hint panels, attached to them, stand wholly beside it and are out of view (neither drawn
  # nor listed), while without input one of them shows.
  if [ "$state" = key ]; then
    hints="panel_iactor_ar_hint_parent[0-9]* "
    if ! grep -q "^sheet_iactor_hints/$hints" key_still.shapes || grep -q "^sheet_iactor_hints/$hints" key_stick.shapes; then
      grep "^sheet_iactor_hints/$hints" key_still.shapes key_stick.shapes
      echo "$mode: a hint panel shows beside the frame after the look up, or none without input"
      exit 1
    fi
  fi
done

# dev_keys <mode> <prints expected: 0 or 1>
dev_keys() {
  output=$("$vantrel" --headless --gamemode "$1" --size 160x90 --frames 30 --input-script "$inputs/development_keys.input" \
    --shape-report "$1.keys.shapes" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "$1: vantrel exited with $status"
    exit 1
  fi
  expect_no_assertion
  printed=$(printf '%s\n' "$output" | grep -c "Player Position: (")
  if [ "$2" = 0 ] && [ "$printed" -ne 0 ]; then
    echo "$1: a development key acted without cheats"
    exit 1
  fi
  if [ "$2" = 1 ] && [ "$printed" -eq 0 ]; then
    echo "$1: the position key printed nothing with cheats on"
    exit 1
  fi
  [ "$2" = 0 ] && return
  expect_alike "$1.keys.shapes" "$vantrel" --headless --gamemode "$1" --frames 30 --input-script "$inputs/development_keys.input"
  if [ "$(printf '%s\n' "$alike_output" | grep -c "Player Position: (")" -ne "$printed" ]; then
    echo "$1: at 640 x 360 the position key printed other lines than at 160 x 90"
    exit 1
  fi
}
dev_keys Arenas 0
dev_keys KeyDriven 1

# bob <mode>: camera_bobbing.input ticks "Camera bobbing" in the pause menu's gameplay options
# (shipped off) and walks. The menu saves the setting into the run's settings.ini; the pick
# report's view offset ("shake <frame> gameCamera <x> <y> <z>") is none while the player stands
# with the bob on (frames 200 and 204) and moves from picture to picture while the player walks
# (214, 218, 222 and the last, 226). At 640 x 360 the run plays alike, the same view offsets at
# the same pictures (expect_alike).
# The shipped settings.ini comes back after each run, for the next run starts with bobbing off.
bob() {
  mode=$1
  cp settings.ini settings.ini.shipped
  output=$("$vantrel" --headless --gamemode "$mode" --size 160x90 --frames 226 --input-script "$inputs/camera_bobbing.input" \
    --screenshot-at 200:"$mode.bob1.png" --screenshot-at 204:"$mode.bob2.png" --screenshot-at 214:"$mode.bob3.png" \
    --screenshot-at 218:"$mode.bob4.png" --screenshot-at 222:"$mode.bob5.png" --screenshot "$mode.bob6.png" \
    --pick-report "$mode.bob.picks" --shape-report "$mode.bob.shapes" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "$mode: vantrel exited with $status"
    exit 1
  fi
  expect_no_assertion
  if ! grep -q "^camera_bobbing_enabled = true$" settings.ini; then
    grep "camera_bobbing" settings.ini
    echo "$mode: the options menu did not save camera bobbing on"
    exit 1
  fi
  cp settings.ini.shipped settings.ini
  grep "^shake " "$mode.bob.picks" >"$mode.bob.shakes"
  if ! awk '
    { frame = $2; offset = $4 " " $5 " " $6 }
    frame == 200 || frame == 204 { if (offset != "0.0000 0.0000 0.0000") bad = bad " standing at " frame ": " offset; next }
    frame >= 214 { if (offset == "0.0000 0.0000 0.0000" || offset == last) bad = bad " walking at " frame ": " offset; last = offset; walked++ }
    END { if (NR != 6 || walked != 4) bad = bad " (" NR " pictures)"; if (bad != "") { print bad; exit 1 } }' "$mode.bob.shakes"; then
    cat "$mode.bob.shakes"
    echo "$mode: the view does not bob with the walk alone"
    exit 1
  fi
  expect_alike "$mode.bob.shapes" "$vantrel" --headless --gamemode "$mode" --frames 226 --input-script "$inputs/camera_bobbing.input" \
    --screenshot-at 200:"$mode.bob1.png" --screenshot-at 204:"$mode.bob2.png" --screenshot-at 214:"$mode.bob3.png" \
    --screenshot-at 218:"$mode.bob4.png" --screenshot-at 222:"$mode.bob5.png" --pick-report "$mode.bob.picks"
  mv settings.ini.shipped settings.ini
}
bob KeyDriven
bob GameplayRules
