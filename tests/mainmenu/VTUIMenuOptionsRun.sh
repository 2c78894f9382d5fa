#!/bin/sh
# Runs the game headless at 320 x 180 as it starts without a game mode: the menu shows its
# press-start page after 60 frames (it is ready at about frame 43; the shape report lists
# "menu_page_press_start"). A second run of 240 frames with the input script presses a key on
# that page and picks "options" on the front-end main page: its shape report lists
# "menu_page_options_gameplay" and no longer the press-start page, and its last picture differs
# from the first run's. Neither run fails an
# assertion or draws a UI image its image set lacks.
# Runs in a temporary copy of data/. Usage: VTUIMenuOptionsRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"

# run_menu <frames> <picture> <shape report> [options...]
run_menu() {
  frames=$1 picture=$2 report=$3
  shift 3
  run_program "$vantrel" --headless --size 320x180 --frames "$frames" --screenshot "$picture" --shape-report "$report" "$@"
  if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
    echo "no PNG screenshot was written to $picture"
    exit 1
  fi
  expect_no_assertion
  expect_no_missing_image
}

# shown <report> <page root>: the report lists the page root itself as shown.
shown() {
  grep -q "/$2 " "$1"
}

vantrel=$1
run_menu 60 press_start.png press_start.txt
if ! shown press_start.txt menu_page_press_start; then
  grep "menu_page" press_start.txt | head -n 10
  echo "the press-start page is not shown after 60 frames"
  exit 1
fi
run_menu 240 options.png options.txt --input-script "$2"
if ! shown options.txt menu_page_options_gameplay; then
  grep "menu_page\|menu_message_box " options.txt | head -n 10
  echo "the gameplay options page is not shown after the key and the click on \"options\""
  exit 1
fi
if shown options.txt menu_page_press_start; then
  echo "the press-start page is still shown beside the gameplay options"
  exit 1
fi
expect_pictures_differ press_start.png options.png "the options page looks like the press-start page"
# Every text the run showed is in the string tables.
expect_shown_texts press_start.txt options.txt
