#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 156 frames at 320 x 180 with the input
# script that locks the demo enemy and types the keypad's code: the run exits 0, writes a PNG
# and logs "event KeypadSolved on demo_keypad_panel". A second run without the lock key's lines (the
# middle mouse button, which the shipped bindings give the lock-on) draws
# a different picture (the target marker and the floating health bar are missing from it).
# Both runs report their last picture's camera (--pick-report): with the lock the camera stands
# at the pitch the lock-on asks of its controller, which it is not asked without the lock (the
# demo enemy stands about as high as the free camera looks, so the pitches themselves are close).
# The script plays alike at 640 x 360.
# Runs in a temporary copy of data/. Usage: VTHudKeypadSolveRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
frames=156
run() {
  run_program "$1" --headless --gamemode UIDemo --frames "$frames" --size 320x180 --input-script "$2" --screenshot "$3" \
    --pick-report "$4" --shape-report "$4.shapes"
  if [ "$(head -c 4 "$3" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
    echo "no PNG screenshot was written to $3"
    exit 1
  fi
}
run "$1" "$2" keypad_locked.png locked_picks.txt
if ! printf '%s\n' "$output" | grep -q "event KeypadSolved on demo_keypad_panel"; then
  printf '%s\n' "$output" | grep -i "keypad\|event " | tail -n 20
  echo "the keypad did not report KeypadSolved on its panel"
  exit 1
fi
if printf '%s\n' "$output" | grep -q "event KeypadAborted on"; then
  echo "the solved keypad also reported KeypadAborted"
  exit 1
fi
expect_alike locked_picks.txt.shapes "$1" --headless --gamemode UIDemo --frames "$frames" --input-script "$2"
grep -v " MouseMiddle " "$2" > keypad_unlocked.input
run "$1" keypad_unlocked.input keypad_unlocked.png unlocked_picks.txt
if cmp -s keypad_locked.png keypad_unlocked.png; then
  echo "locking the enemy changed nothing on screen"
  exit 1
fi
# camera <frame> <camera> pitch <on screen> desired <asked for>, from the last picture.
camera_word() {
  sed -n "s/^camera $frames [^ ]* pitch \([-0-9.]*\) desired \([-0-9.]*\)$/\\$2/p" "$1"
}
locked_pitch=$(camera_word locked_picks.txt 1)
locked_desired=$(camera_word locked_picks.txt 2)
unlocked_pitch=$(camera_word unlocked_picks.txt 1)
unlocked_desired=$(camera_word unlocked_picks.txt 2)
if [ -z "$locked_pitch" ] || [ -z "$locked_desired" ] || [ -z "$unlocked_pitch" ] || [ -z "$unlocked_desired" ]; then
  cat locked_picks.txt unlocked_picks.txt | grep "^camera"
  echo "a pick report names no chase camera for the last picture"
  exit 1
fi
if ! awk -v a="$locked_pitch" -v b="$locked_desired" 'BEGIN { d = a - b; exit !(d < 0.05 && d > -0.05) }'; then
  echo "locked on, the camera stands at $locked_pitch degrees, not at the lock-on pitch of $locked_desired degrees"
  exit 1
fi
if ! awk -v a="$locked_desired" -v b="$unlocked_desired" 'BEGIN { d = a - b; exit !(d > 1 || d < -1) }'; then
  echo "without the lock the camera is asked the same pitch ($unlocked_desired against $locked_desired degrees)"
  exit 1
fi
