#!/bin/sh
# feature_ui_demo_quest_log.input in the game mode "UIDemo", headless at 320 x 180 for 420 frames:
# the conversation with the demo partner, once heard, hands the player its log; the character
# menu's inventory page sorts the construction plans by name and by newest at the sort key; its
# quest log page lists the log under the quest items (its details name it and hold its whole
# description), the sort key moves
# the order on from tier to name and newest, and space on the log plays its conversation again
# and closes the menu: the conversation plays over the world, where a click takes one of its
# choices and its speaker's answer shows at the run's end. Runs in a temporary copy of data/.
# Usage: VTShippedFeatureUIDemoQuestLogRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|Conversation\|game state"
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_program "$1" --headless --gamemode UIDemo --frames 420 --size 320x180 --input-script "$2" \
  --shape-report-at 292:plans.txt --shape-report-at 298:plans_by_newest.txt --shape-report-at 304:plans_by_name.txt \
  --shape-report-at 312:quests.txt --shape-report-at 324:logs.txt --shape-report-at 332:by_name.txt \
  --shape-report-at 338:by_newest.txt --screenshot-at 338:quest_log.png --shape-report log_played.txt --screenshot log_played.png
expect_no_assertion
[ "$(printf '%s\n' "$output" | grep -c "Conversation 'demo_two_choices' finished")" -eq 1 ] ||
  fail "the conversation with the partner did not end once before the log was played"
grep -q ' "Construction plans" ' plans.txt || fail "the next filter key did not reach the construction plans"
for sorted in "plans.txt:name" "plans_by_newest.txt:newest" "plans_by_name.txt:name"; do
  grep -q " \"Sorted by ${sorted#*:}\" " "${sorted%%:*}" || fail "the plans are not sorted by ${sorted#*:} in ${sorted%%:*}"
done
grep -q ' "Quests" ' quests.txt || fail "the quest log page did not open on its quests filter"
grep -q ' "Quest items" ' logs.txt || fail "the next filter key did not reach the quest items"
for sorted in "logs.txt:tier" "by_name.txt:name" "by_newest.txt:newest"; do
  grep -q " \"Sorted by ${sorted#*:}\" " "${sorted%%:*}" || fail "the quest items are not sorted by ${sorted#*:} in ${sorted%%:*}"
done
grep -q "^shape_header/.* \"Talk with the trader's friend\" " by_newest.txt || fail "the log handed over is not the one under the cursor"
grep "trader's stall" by_newest.txt | grep -q " cut$" && fail "the log's description runs out of its details panel"
[ "$(printf '%s\n' "$output" | grep -c "Conversation 'demo_two_choices' started")" -eq 2 ] ||
  fail "space on the log did not play its conversation again"
grep -q "^panel_subtitle/text_subtitle_speaker - \"Mara\" " log_played.txt || fail "the replayed log's speaker is not shown"
grep -q "^/sheet_ingame_menu_ui " by_newest.txt || fail "the character menu was not open on the quest log page"
grep -q "^/sheet_ingame_menu_ui " log_played.txt && fail "playing the log left the character menu open"
[ "$(printf '%s\n' "$output" | grep -c "Conversation 'demo_two_choices': choice 'demo_conv_choice_leave' taken")" -eq 1 ] ||
  fail "the click on the replayed conversation's choice did not reach it"
grep -q "^panel_subtitle/text_subtitle_text - \"Suit yourself.\" " log_played.txt || fail "the answer to the choice taken is not shown"
exit 0
