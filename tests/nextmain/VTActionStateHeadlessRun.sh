#!/bin/sh
# Runs the game headless for 60 frames: it exits 0 and pushes "NextMain" exactly once. Neither
# depends on the back buffer's size, so the run renders at 320 x 180.
# Usage: VTActionStateHeadlessRun.sh <vantrel>
set -u
output=$("$1" --headless --frames 60 --size 320x180 2>&1)
status=$?
printf '%s\n' "$output" | tail -n 20
if [ "$status" -ne 0 ]; then
  echo "vantrel exited with $status"
  exit 1
fi
pushes=$(printf '%s\n' "$output" | grep -c "Pushing game state 'NextMain'")
if [ "$pushes" -ne 1 ]; then
  echo "\"NextMain\" was pushed $pushes times"
  exit 1
fi
