#!/bin/sh
# Runs the game headless for 60 frames at 160 x 90 with the validation layer on and a
# screenshot of the last frame: it exits 0, writes a PNG and the layer reports nothing (none of
# which reads the picture's pixels; the validated default start at 320 x 180 is SyncValidation's).
# Runs in a temporary copy of data/ (the renderer settings of the copy are changed).
# Usage: VTStandInUiScreenshotRun.sh <vantrel>
set -u
sed 's/"validation_enabled": false/"validation_enabled": true/' settings.vulkan.json > settings.validated.json &&
  mv settings.validated.json settings.vulkan.json
if ! grep -q '"validation_enabled": true' settings.vulkan.json; then
  echo "the renderer settings have no validation switch to turn on"
  exit 1
fi
output=$("$1" --headless --frames 60 --size 160x90 --screenshot ui_shot.png 2>&1)
status=$?
printf '%s\n' "$output" | tail -n 20
if [ "$status" -ne 0 ]; then
  echo "vantrel exited with $status"
  exit 1
fi
if [ "$(head -c 4 ui_shot.png 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
  echo "no PNG screenshot was written"
  exit 1
fi
reports=$(printf '%s\n' "$output" | grep -c "\[Vulkan Debug Layer\]")
if [ "$reports" -ne 0 ]; then
  echo "the validation layer reported $reports times"
  exit 1
fi
