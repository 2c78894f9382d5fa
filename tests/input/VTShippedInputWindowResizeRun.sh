#!/bin/sh
# window_resize.input in the game mode "UIDemo", headless, started at 320 x 180 for 24 frames:
# the window becomes 240 x 180 at frame 10. The pictures of frames 10 and 24 are 240 x 180, and
# the HUD of the last frame is laid out for the new size: its shapes show the same texts at the
# same places and sizes as in the same script's run started at 240 x 180 (where the window line
# changes nothing), and elsewhere than before the change (frame 5).
# Runs in a temporary copy of data/. Usage: VTShippedInputWindowResizeRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|window\|layout"
run_vantrel "$1" 320x180 24 "$2" 10:resize_frame.png resized.png --shape-report-at 5:before.txt \
  --shape-report resized.txt
expect_no_assertion
expect_absent "No HUD layout\|not laid out" "the HUD was not laid out for the new size"
# The PNG header's width and height, big-endian words at bytes 16 and 20.
for picture in resize_frame.png resized.png; do
  size=$(od -An -tu1 -j16 -N8 "$picture" 2>/dev/null | tr -s ' ' | sed 's/^ //')
  [ "$size" = "0 0 0 240 0 0 0 180" ] || fail "$picture is not 240 x 180 (header bytes: $size)"
done
grep "^hud_\|^0x" resized.txt >resized.hud
grep "^hud_\|^0x" before.txt >before.hud
[ -s resized.hud ] || fail "the resized run's last frame shows no HUD shape"
run_program "$1" --headless --gamemode UIDemo --frames 24 --size 240x180 --input-script "$2" \
  --shape-report started.txt
expect_no_assertion
grep "^hud_\|^0x" started.txt >started.hud
if ! cmp -s resized.hud started.hud; then
  diff resized.hud started.hud | head -n 20
  fail "the HUD after the resize is not laid out as in a run started at 240 x 180"
fi
cmp -s before.hud resized.hud && fail "the HUD stands as it stood at 320 x 180"
exit 0
