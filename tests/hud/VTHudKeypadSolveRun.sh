#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 190 frames at 320 x 180 with the input
# script that locks the demo enemy and types the keypad's code: the run exits 0, writes a PNG
# and logs "event KeypadSolved on demo_keypad_panel". A second run without the lock line draws
# a different picture (the target marker and the floating health bar are missing from it).
# Runs in a temporary copy of data/. Usage: VTHudKeypadSolveRun.sh <vantrel> <input script>
set -u
run() {
  output=$("$1" --headless --gamemode UIDemo --frames 190 --size 320x180 --input-script "$2" --screenshot "$3" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "vantrel exited with $status"
    exit 1
  fi
  if [ "$(head -c 4 "$3" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
    echo "no PNG screenshot was written to $3"
    exit 1
  fi
}
run "$1" "$2" keypad_locked.png
if ! printf '%s\n' "$output" | grep -q "event KeypadSolved on demo_keypad_panel"; then
  printf '%s\n' "$output" | grep -i "keypad\|event " | tail -n 20
  echo "the keypad did not report KeypadSolved on its panel"
  exit 1
fi
if printf '%s\n' "$output" | grep -q "event KeypadAborted on"; then
  echo "the solved keypad also reported KeypadAborted"
  exit 1
fi
grep -v "toggle_target_lock" "$2" > keypad_unlocked.input
run "$1" keypad_unlocked.input keypad_unlocked.png
if cmp -s keypad_locked.png keypad_unlocked.png; then
  echo "locking the enemy changed nothing on screen"
  exit 1
fi
