#!/bin/sh
# developer_message_delete.input with --message-developer in "GameplayRules", headless at
# 1280 x 720 for 24 frames: the cursor's clicks reach the "Developer Messages" window, which
# deletes the level's first offline message ("tutorial_rules_read_messages") and saves the list:
# the offline message data (bin/OfflineData.bin) then holds the level's other messages and not
# that one. The window keeps its size in pixels, so its Save button is off the picture at 640 x
# 360: the run is left out of the two-size comparison.
# Runs in a temporary copy of data/. Usage: VTShippedInputDeveloperDeleteRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="error\|offline\|message"
store=bin/OfflineData.bin
for message in tutorial_rules_read_messages tutorial_rules_rate_messages hint_rules_centre; do
  grep -q "$message" "$store" || { echo "the shipped offline data lacks $message"; exit 1; }
done
run_program "$1" --headless --message-developer --gamemode GameplayRules --size 1280x720 --frames 24 --input-script "$2"
expect_no_assertion
expect_absent "Could not write offline" "the offline message data was not written"
if grep -q "tutorial_rules_read_messages" "$store"; then
  fail "the deleted offline message is still in the saved data"
fi
for message in tutorial_rules_rate_messages tutorial_rules_write_messages hint_rules_centre; do
  grep -q "$message" "$store" || fail "the save lost the offline message $message"
done
exit 0
