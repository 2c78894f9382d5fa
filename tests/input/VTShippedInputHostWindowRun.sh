#!/bin/sh
# tessel_renderer_host with the debug window open and host_freeze_culling.input, headless at
# 640 x 360 for 12 frames: the script's wheel and clicks reach the renderer's window, whose
# "Freeze Culling" box makes the culling camera: the report of frame 4 (before the clicks) counts
# one camera, that of frame 12 two, with the culling camera's frustum.
# Runs in a temporary copy of data/. Usage: VTShippedInputHostWindowRun.sh <host> <input script>
set -u
output=$("$1" --headless --data . --size 640x360 --frames 12 --debug-ui --report-every 4 --input-script "$2" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output" | tail -n 20
  echo "the host exited with $status"
  exit 1
fi
before=$(printf '%s\n' "$output" | grep "^frame 4 ")
after=$(printf '%s\n' "$output" | grep "^frame 12 ")
printf '%s\n' "$before" | grep -q " Camera=1 Frustum=9 " || { echo "before the clicks: $before"; exit 1; }
printf '%s\n' "$after" | grep -q " Camera=2 Frustum=10 " || { echo "the click did not freeze the culling: $after"; exit 1; }
if printf '%s\n' "$output" | grep -q "ASSERT HIT\|\[ERRO\]"; then
  printf '%s\n' "$output" | grep "ASSERT HIT\|\[ERRO\]" | head -n 5
  exit 1
fi
exit 0
