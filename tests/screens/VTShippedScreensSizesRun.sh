#!/bin/sh
# Shipped input scripts played alike at every size of one aspect: each script of the table (the
# main menu to the gameplay options, the in-game menu's trader, the character editor after a new
# game, pickups announced on the HUD, a conversation's choice at the smallest size; the gear page
# script is played at two sizes by its own test) runs headless at the size its own test plays it
# at (the conversation's at 320 x 180) and at 640 x 360 (menu_options.input also at 1280 x 720),
# until a few frames after its last entry. The runs show the same shapes with the same texts in
# their last frame (the shape report: the page, its entries and what they say) and reach the same
# outcome (the log's game state and notification lines); each exits 0, fails no assertion and
# shows no text the string tables lack. The sheets lay their pixels out for 1920 x 1080, so that a
# cursor place of the script's reference space lands on the same entry at every size. At
# 320 x 180 the conversation's choices lie inside the frame: the script moves the cursor onto the
# highest choice, whose middle (the cursor's place) the UI finds the choice under only when it is
# not above or left of the window, and the choice is taken (the log's line). No run takes a picture:
# the runs at the other sizes render through the cheap quality preset.
# Runs in a temporary copy of data/. Usage: VTShippedScreensSizesRun.sh <vantrel> <input directory>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 inputs=$2

# run_at <script> <game mode or -> <size> <frames>: the run's shape report in
# "<script>.<size>.shapes" and its outcome in "<script>.<size>.outcome". Its names are its own:
# the table's loop below keeps the script's own size in $size for the comparisons.
run_at() {
  run_script=$1 run_mode=$2 run_size=$3 run_frames=$4
  set -- --headless --size "$run_size" --frames "$run_frames" --input-script "$inputs/$run_script" --shape-report "$run_script.$run_size.shapes"
  [ "$run_mode" = "-" ] || set -- "$@" --gamemode "$run_mode"
  output=$("$vantrel" "$@" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "$run_script at $run_size: vantrel exited with $status"
    exit 1
  fi
  expect_no_assertion
  expect_shown_texts "$run_script.$run_size.shapes"
  printf '%s\n' "$output" | grep -i "game state\|notification:" | sed 's/^[^]]*\] *//' >"$run_script.$run_size.outcome"
}

# alike <script> <size> <other size>: the two runs showed and reached the same.
alike() {
  for size_of_run in "$2" "$3"; do
    shape_lines "$1.$size_of_run.shapes" >"$1.$size_of_run.shown"
  done
  for kind in shown outcome; do
    if ! cmp -s "$1.$2.$kind" "$1.$3.$kind"; then
      diff "$1.$2.$kind" "$1.$3.$kind" | head -n 20
      echo "$1: the $kind at $3 differ from those at $2"
      exit 1
    fi
  done
}

# The table: script, game mode, the size its test plays it at, other sizes beside 640 x 360, and
# what the run reaches: a line of its last frame's shape report or of its outcome, or after "log"
# a line of its log.
while read -r script mode size others reached; do
  case $script in '#'* | '') continue ;; esac
  frames=$(awk '!/^#/ && NF { if ($1 + 0 > last) last = $1 + 0 } END { print last + 15 }' "$inputs/$script")
  run_at "$script" "$mode" "$size" "$frames"
  case $reached in
    "log "*) printf '%s\n' "$output" >"$script.$size.reached" && reached=${reached#log } ;;
    *) cat "$script.$size.shapes" "$script.$size.outcome" >"$script.$size.reached" ;;
  esac
  if ! grep -q -- "$reached" "$script.$size.reached"; then
    grep "menu_page\|^/sheet_" "$script.$size.shapes" | head -n 10
    cat "$script.$size.outcome"
    echo "$script at $size: the run does not reach '$reached'"
    exit 1
  fi
  for other in 640x360 $(printf '%s' "$others" | tr ',' ' '); do
    [ "$other" = "-" ] || [ "$other" = "$size" ] && continue
    with_cheap_preset run_at "$script" "$mode" "$other" "$frames"
    alike "$script" "$size" "$other"
  done
done <<'EOF'
menu_options.input - 320x180 1280x720 /menu_page_options_gameplay
trader_buy.input UIDemo 320x180 - Notification: Item bought
new_game_editor.input - 320x180 - Pushing game state 'CharacterEditor'
pickup_items.input UIDemo 160x90 - Notification: Received
conversation_choose.input UIDemo 320x180 - log Conversation 'demo_two_choices': choice 'demo_conv_choice_trade' taken
EOF
