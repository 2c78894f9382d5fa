#!/bin/sh
# Runs the game headless in the game mode "EventRules" for 180 frames at 320 x 180 with the input
# script that walks the player up to the terminal, through the level's volumes that hand its enemy
# a forced time dilation (the gameplay clock drops to 0.3) and post a generic notification: the
# run exits 0, writes a PNG and a shape report that
# lists the first interactor hint panel, shown over the terminal 1,000 units ahead of the camera,
# and the terminal's interaction prompt, which the player's arrival brings up; every event the
# volumes raise reaches a rule ("not handled yet" nowhere in the log). The notification's instant line is on
# screen at the end: the key-driven state in front shows the notification sheet, which the covered
# action-driven state's HUD hid.
# At 640 x 360 the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTEventRulesRun.sh <vantrel> <input script>
set -u
log_context="MainGameState\|not handled\|error\|Input script"
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_program "$1" --headless --size 320x180 --frames 180 --gamemode EventRules --screenshot event_rules.png \
  --shape-report event_rules_shapes.txt --input-script "$2"
printf '%s\n' "$output" | grep -q "MainGameState activated: Frameindex: " || fail "the log lacks the activation of \"Main\""
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
if printf '%s\n' "$output" | grep -q "Input script frame .*: no object"; then
  fail "the input script's event found no object"
fi
if printf '%s\n' "$output" | grep -q "not handled yet"; then
  fail "an event reached no rule"
fi
printf '%s\n' "$output" | grep -q "Time dilation: the gameplay clock runs at 0.3 for 2 s" ||
  fail "the forced time dilation did not slow the gameplay clock to 0.3"
if [ "$(head -c 4 event_rules.png 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
  echo "no PNG screenshot was written"
  exit 1
fi
if ! grep -q "panel_iactor_ar_hint_parent0 " event_rules_shapes.txt; then
  grep "iactor" event_rules_shapes.txt | head -n 20
  echo "the shape report lacks the shown hint panel of the terminal"
  exit 1
fi
if ! grep -q "^sheet_iactor/iactor_prompt_face " event_rules_shapes.txt; then
  grep "iactor" event_rules_shapes.txt | head -n 20
  echo "the shape report lacks the interaction prompt of the terminal the player walked up to"
  exit 1
fi
if ! grep -q "^hud_instant_message_frame/0x2CE22E7F " event_rules_shapes.txt; then
  grep "notification\|instant" event_rules_shapes.txt | head -n 20
  echo "the shape report lacks the instant-message line of the posted notification"
  exit 1
fi
# Every text the run showed is in the string tables.
expect_shown_texts event_rules_shapes.txt
expect_alike event_rules_shapes.txt "$1" --headless --frames 180 --gamemode EventRules --input-script "$2"
