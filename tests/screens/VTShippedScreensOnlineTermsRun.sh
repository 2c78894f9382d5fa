#!/bin/sh
# The online terms asked for once: two headless starts of the front-end menu at 320 x 180 (the
# size the menu scripts are written at) in one data directory (the user directory), each with
# online_terms.input. In the first the player chooses "Go online": the shape report of frame 245
# shows the terms' dialog with its accept and decline buttons, and the held accept takes them:
# the player's choice is written ("EULAAccepted = true"). The second start, up to frame 246,
# takes the same presses without asking: its frame 245 shows no dialog button. Neither run fails
# an assertion. The first start, played again at 640 x 360 on the settings it started with, ends
# alike.
# Runs in a temporary copy of data/. Usage: VTShippedScreensOnlineTermsRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|settings\|menu"
vantrel=$1 input=$2

# run_menu <frames> <report of frame 245> [options...]
run_menu() {
  frames=$1 report=$2
  shift 2
  run_program "$vantrel" --headless --size 320x180 --frames "$frames" --input-script "$input" --shape-report-at "245:$report" "$@"
  expect_no_assertion
}

dialog_buttons="^menu_message_box/0x610FFCDD accept \"\|^menu_message_box/menu_message_box_decline decline \""
if grep -q "^EULAAccepted" settings.ini usersettings.ini 2>/dev/null; then
  echo "the shipped settings hold the player's answer to the online terms already"
  exit 1
fi
cp settings.ini settings.first && cp usersettings.ini usersettings.first || exit 1
run_menu 350 asked.txt --shape-report asked_end.txt
if [ "$(grep -c "$dialog_buttons" asked.txt)" -ne 2 ]; then
  grep "menu_message_box" asked.txt
  echo "choosing Go online showed no dialog with the accept and decline buttons"
  exit 1
fi
if ! grep -q "^EULAAccepted = true$" settings.ini usersettings.ini 2>/dev/null; then
  printf '%s\n' "$output" | grep -i "$log_context" | tail -n 20
  echo "the accepted terms were not written to the settings"
  exit 1
fi
asking=$output
run_menu 246 again.txt
if grep -q "$dialog_buttons" again.txt; then
  echo "the terms were asked for again after a restart"
  exit 1
fi
cp settings.first settings.ini && cp usersettings.first usersettings.ini || exit 1
output=$asking
expect_alike asked_end.txt "$vantrel" --headless --frames 350 --input-script "$input"
# Every text the run showed is in the string tables.
expect_shown_texts asked.txt again.txt
exit 0
