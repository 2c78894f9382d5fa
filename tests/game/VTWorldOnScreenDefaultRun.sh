#!/bin/sh
# The default headless run as a user starts it: 60 frames with a screenshot. It prints the
# frame-time line of frame 60 and the screenshot's absolute path, and the picture has the
# headless default size, 1280 x 720 (a frame there costs about four of the 640 x 360 runs', so
# the run stops at its first frame-time line; one line per 60 frames is the report's own test,
# WorldOnScreenFrameTime). Runs in a temporary copy of data/.
# Usage: VTWorldOnScreenDefaultRun.sh <vantrel>
set -u
output=$("$1" --headless --frames 60 --screenshot default_shot.png 2>/dev/null)
status=$?
printf '%s\n' "$output" | tail -n 5
if [ "$status" -ne 0 ]; then
  echo "vantrel exited with $status"
  exit 1
fi
if ! printf '%s\n' "$output" | grep -Eq "^frame 60: mean frame time [0-9]+\.[0-9]{2} ms$"; then
  echo "no frame-time line for frame 60"
  exit 1
fi
if [ "$(printf '%s\n' "$output" | grep -c '^frame ')" -ne 1 ]; then
  echo "expected exactly one frame-time line"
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
