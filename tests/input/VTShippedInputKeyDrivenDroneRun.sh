#!/bin/sh
# key_driven_drone.input in the game mode "KeyDriven", headless at 160 x 90 for 230 frames: the
# interact key at the drone case hands the player's drone over (its log line, once), which the
# pick report of frame 70 does not see and the last frame's shows among the level's drawn
# objects; the drone key's hold swaps to the case's second module, which its click then fires
# (the drone starts the module's skill: the combat report); the quick-item keys that follow log
# no error.
# Runs in a temporary copy of data/. Usage: VTShippedInputKeyDrivenDroneRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|drone"
output=$("$1" --headless --gamemode KeyDriven --frames 230 --size 160x90 --input-script "$2" --screenshot-at 70:before.png \
  --screenshot after.png --pick-report pick.txt --combat-report combat.txt 2>&1) || { printf '%s\n' "$output" | tail -n 20; echo "vantrel failed"; exit 1; }
expect_no_assertion
expect_once "The player's drone is handed over to char_hero" "the interact key at the case did not hand the drone over once"
grep -q "^frame 70 char_drone_player .* hit char_drone_player " pick.txt && fail "the drone was drawn before it was taken"
grep -q "^frame 230 char_drone_player .* hit char_drone_player " pick.txt || fail "the drone taken over is not drawn: $(grep char_drone pick.txt)"
# The module the hold swapped to is the one the click fires (the drone's own has no skill).
grep -q "^skill [0-9]* char_drone_player drone_demo_hover " combat.txt ||
  fail "the drone key's click fired no swapped module: $(grep char_drone combat.txt)"
expect_absent "\[[0-9]\]: .*[Ee]rror" "the drone's keys logged an error"
exit 0
