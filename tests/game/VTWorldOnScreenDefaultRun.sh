#!/bin/sh
# The default headless run as a user starts it: 120 frames with a screenshot. It prints a
# frame-time line at frames 60 and 120 and the screenshot's absolute path, the picture has the
# headless default size, 1280 x 720, and shows the player (the picking pass names its instances
# where it stands) and the HUD (its sheet is shown). Runs in a temporary copy of data/.
# Usage: VTWorldOnScreenDefaultRun.sh <vantrel>
set -u
output=$("$1" --headless --frames 120 --screenshot default_shot.png --pick-report default_picks.txt \
  --shape-report default_shapes.txt 2>/dev/null)
status=$?
printf '%s\n' "$output" | tail -n 5
if [ "$status" -ne 0 ]; then
  echo "vantrel exited with $status"
  exit 1
fi
for frame in 60 120; do
  if ! printf '%s\n' "$output" | grep -Eq "^frame $frame: mean frame time [0-9]+\.[0-9]{2} ms$"; then
    echo "no frame-time line for frame $frame"
    exit 1
  fi
done
if [ "$(printf '%s\n' "$output" | grep -c '^frame ')" -ne 2 ]; then
  echo "expected exactly two frame-time lines"
  exit 1
fi
if ! printf '%s\n' "$output" | grep -qx "screenshot: $(pwd -P)/default_shot.png"; then
  echo "the screenshot's absolute path was not printed"
  exit 1
fi
# The PNG header's width and height, big-endian words at bytes 16 and 20.
size=$(od -An -tu1 -j16 -N8 default_shot.png 2>/dev/null | tr -s ' ' | sed 's/^ //')
if [ "$size" != "0 0 5 0 0 0 2 208" ]; then
  echo "the screenshot is not 1280 x 720 (header bytes: $size)"
  exit 1
fi
if ! grep -q '^frame 120 char_hero [0-9.]* [0-9.]* hit char_hero$' default_picks.txt; then
  echo "the player is not on screen where it stands:"
  cat default_picks.txt
  exit 1
fi
if ! grep -qx '/sheet_hud -' default_shapes.txt; then
  echo "the HUD is not shown"
  exit 1
fi
