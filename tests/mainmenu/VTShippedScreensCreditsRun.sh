#!/bin/sh
# The credits from the front end's main page, headless at 320 x 180 for 420 frames with
# menu_credits.input: Enter on "Credits" pushes the credits' game state once, whose sheet
# shows its title and lines at frame 280 (and the picture then differs from the main page's at
# frame 200); Escape takes the state off again, so the last frame shows the main page's entries
# and no credits. No shown text is a hash or a text id.
# Runs in a temporary copy of data/. Usage: VTShippedScreensCreditsRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|menu"
output=$("$1" --headless --size 320x180 --frames 420 --input-script "$2" --screenshot-at 200:main_page.png \
  --screenshot-at 280:credits.png --shape-report-at 280:credits.txt --shape-report last.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s\n' "$output" | tail -n 20; echo "vantrel exited with $status"; exit 1; }
expect_no_assertion
expect_once "Pushing game state 'CreditsGameState'" "the credits were pushed more than once"
for text in "Credits" "Vantrel" "Thank you for playing"; do
  grep -q "^credits_backdrop/credits_[a-z]* - \"$text\"$" credits.txt || fail "the credits do not show \"$text\""
done
expect_pictures_differ main_page.png credits.png "the picture did not change when the credits came up"
grep -q "^credits_backdrop/" last.txt && fail "Escape left the credits up"
grep -q "/menu_main_start_credits_label label \"Credits\"$" last.txt || fail "the main page is not back after the credits"
expect_shown_texts credits.txt last.txt
exit 0
