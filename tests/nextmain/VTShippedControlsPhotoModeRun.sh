#!/bin/sh
# Runs the game headless in the game mode "KeyDrivenFinishers" for 420 frames at 160 x 90 with the
# key-driven finisher's input script and Escape pressed while the finisher's camera sequence
# plays: the press waits until the sequence hands the camera over to its orbit and then enters
# photo mode instead of opening the menu. The run exits 0, the last frame's shape report shows
# the photo-mode sheet "sheet_photo_mode" with its title "Photo mode" (every text it shows is in
# words, not a hash or a text id) and the menu state was never pushed; a photo session asked for
# in the photo-mode SDK's overlay is not allowed. Runs in a temporary copy
# of data/; the two scripts make one input script, which ends alike at 640 x 360.
# Usage: VTShippedControlsPhotoModeRun.sh <vantrel> <finisher input script> <photo-mode input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="CAMERA\|game state\|ASSERTION\|error"
cat "$2" "$3" > photo_mode_run.input || exit 1
output=$("$1" --headless --size 160x90 --gamemode KeyDrivenFinishers --frames 420 --input-script photo_mode_run.input \
  --shape-report photo_mode_shapes.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect "Activating CAMERA sequence"
[ -s photo_mode_shapes.txt ] || fail "no shape report was written"
grep -q '^photo_mode_panel/photo_mode_title .* "Photo mode" ' photo_mode_shapes.txt ||
  fail "the last frame does not show the photo-mode sheet: $(cat photo_mode_shapes.txt)"
expect_shown_texts photo_mode_shapes.txt
expect_absent "Pushing game state 'Menu'" "Escape during the finisher's camera sequence opened the menu"
# The photo-mode SDK's session is the action-driven state's: with the key-driven state in front
# the game does not allow one.
expect_once "no photo session: the game does not allow one now" "the SDK's session request was not answered once"
expect_absent "the photo session starts" "the SDK's session started with the key-driven state in front"
expect_alike photo_mode_shapes.txt "$1" --headless --gamemode KeyDrivenFinishers --frames 420 --input-script photo_mode_run.input
exit 0
