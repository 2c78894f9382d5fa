#!/bin/sh
# A long UIDemo run at 160 x 90 holds its memory: its resident set at frame 3000 is less than
# 1 MiB above what it was at frame 300, when the run has settled. The run's own frame-time lines
# (one every 60 frames) say which frame it is at; the resident set is the kernel's figure for the
# running process. Runs in a temporary copy of data/.
# Usage: VTShippedPlayResidentMemory.sh <vantrel>
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$1" --headless --gamemode UIDemo --size 160x90 --frames 3060 >"$log" 2>/dev/null &
pid=$!

# resident_at <frame>: waits for the frame's line and prints the resident set in KiB then.
resident_at() {
  while ! grep -q "^frame $1: " "$log"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "vantrel ended before frame $1" >&2
      return 1
    fi
    sleep 0.02
  done
  awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
}

settled=$(resident_at 300) || exit 1
late=$(resident_at 3000) || exit 1
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
  tail -n 5 "$log"
  echo "vantrel exited with $status"
  exit 1
fi
growth=$((late - settled))
echo "resident set: $settled KiB at frame 300, $late KiB at frame 3000 ($growth KiB more)"
if [ "$growth" -ge 1024 ]; then
  echo "the run grew by 1 MiB or more after its first 300 frames"
  exit 1
fi
