#!/bin/sh
# The main menu's credits and a key bound anew, played with menu_credits_rebind.input headless at
# 320 x 180 for 425 frames, then the same script again after a restart at 640 x 360, where each
# screen it passes reads on its picture.
# The first start: Enter on "Credits" pushes the credits' game state once, whose sheet shows its
# title and lines at frame 240, and the picture then differs from the main page's (frame 200);
# Escape takes the state off again: at frame 340 no credits show and the main page's "Credits"
# entry is back. On the keyboard's binding page the "Interact" row shows "[ E ]" before its capture
# (frame 376) and "[ J ]" after J (frame 400); leaving the page writes userbindings.json into the
# player's directory (the run's working directory) with "interact" bound to "J".
# The restart plays to the binding page (380 frames): the row shows "[ J ]" as read back from the
# stored file. Its pictures compare nothing with the first start's, so it renders through the cheap
# preset (with_cheap_preset); every text of the main page (200), the credits (240), the gameplay
# options (360) and the binding page (380) reads on the picture of its frame
# (VTPictureLegibilityCheck). No shown text of either
# start is a hash or a text id.
# Runs in a temporary copy of data/.
# Usage: VTShippedScreensLegibleMenuRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|menu\|bind"
row="^ID_GUI_INPUT_MAPPING_INTERACT14/ID_GUI_INPUT_MAPPING_INTERACT14_value value"
rm -f userbindings.json
run_program "$1" --headless --size 320x180 --frames 425 --input-script "$2" --screenshot-at 200:main_page.png \
  --screenshot-at 240:credits.png --shape-report-at 240:credits.txt --shape-report-at 340:credits_left.txt \
  --shape-report-at 376:before.txt --shape-report-at 400:bound.txt --shape-report stored.txt
expect_no_assertion
expect_once "Pushing game state 'CreditsGameState'" "the credits were pushed more than once"
for text in "Credits" "Vantrel" "Thank you for playing"; do
  grep -q "^credits_backdrop/credits_[a-z]* - \"$text\" " credits.txt || fail "the credits do not show \"$text\""
done
expect_pictures_differ main_page.png credits.png "the picture did not change when the credits came up"
grep -q "^credits_backdrop/" credits_left.txt && fail "Escape left the credits up"
grep -q "/menu_main_start_credits_label label \"Credits\" " credits_left.txt || fail "the main page is not back after the credits"
grep -q "$row \"\[ E \]\" " before.txt || fail "the Interact row does not show its shipped key E: $(grep "$row" before.txt)"
grep -q "$row \"\[ J \]\" " bound.txt || fail "J did not become the Interact row's key: $(grep "$row" bound.txt)"
[ -f userbindings.json ] || fail "leaving the page stored no userbindings.json"
grep -q '"interact": "J"' userbindings.json || fail "the stored bindings lack interact on J: $(grep interact userbindings.json)"
expect_shown_texts credits.txt credits_left.txt before.txt bound.txt stored.txt

output=$(with_cheap_preset "$1" --headless --size 640x360 --frames 380 --input-script "$2" \
  --screenshot-at 200:main_page.640x360.png --shape-report-at 200:main_page.640x360.txt \
  --screenshot-at 240:credits.640x360.png --shape-report-at 240:credits.640x360.txt \
  --screenshot-at 360:options.640x360.png --shape-report-at 360:options.640x360.txt \
  --screenshot bindings.640x360.png --shape-report bindings.640x360.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s\n' "$output" | tail -n 20; echo "vantrel exited with $status on the restart"; exit 1; }
expect_no_assertion
grep -q "$row \"\[ J \]\" " bindings.640x360.txt || fail "after a restart the Interact row shows $(grep "$row" bindings.640x360.txt)"
for screen in main_page credits options bindings; do
  expect_legible "$screen.640x360.png" "$screen.640x360.txt"
done
expect_shown_texts main_page.640x360.txt credits.640x360.txt options.640x360.txt bindings.640x360.txt
exit 0
