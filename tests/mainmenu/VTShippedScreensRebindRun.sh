#!/bin/sh
# A key bound anew on the keyboard's binding page is stored and comes back after a restart:
# headless at 320 x 180 for 390 frames with menu_rebind.input, the "Interact" row shows "[ E ]"
# before its capture (frame 310) and "[ J ]" after J (frame 350); leaving the page writes
# userbindings.json into the player's directory (the run's working directory) with "interact"
# bound to "J". A second start plays the script's way to the page only (300 frames): the row shows
# "[ J ]" as read back from the stored file. No shown text is a hash or a text id.
# Runs in a temporary copy of data/. Usage: VTShippedScreensRebindRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|menu\|bind"
row="^ID_GUI_INPUT_MAPPING_INTERACT14/ID_GUI_INPUT_MAPPING_INTERACT14_value value"
rm -f userbindings.json
output=$("$1" --headless --size 320x180 --frames 390 --input-script "$2" --shape-report-at 310:before.txt \
  --shape-report-at 350:bound.txt --shape-report stored.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s\n' "$output" | tail -n 20; echo "vantrel exited with $status"; exit 1; }
expect_no_assertion
grep -q "$row \"\[ E \]\"$" before.txt || fail "the Interact row does not show its shipped key E: $(grep "$row" before.txt)"
grep -q "$row \"\[ J \]\"$" bound.txt || fail "J did not become the Interact row's key: $(grep "$row" bound.txt)"
[ -f userbindings.json ] || fail "leaving the page stored no userbindings.json"
grep -q '"interact": "J"' userbindings.json || fail "the stored bindings lack interact on J: $(grep interact userbindings.json)"
output=$("$1" --headless --size 320x180 --frames 300 --input-script "$2" --shape-report restarted.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s\n' "$output" | tail -n 20; echo "vantrel exited with $status on the restart"; exit 1; }
grep -q "$row \"\[ J \]\"$" restarted.txt || fail "after a restart the Interact row shows $(grep "$row" restarted.txt)"
expect_shown_texts before.txt bound.txt restarted.txt
exit 0
