#!/bin/sh
# Two players' headless runs of the game mode "UIDemo" at 160 x 90 against the project's master
# server on a free loopback port, both into "city_center" through the exit of "ui_demo".
# 1. Player 1 walks up to the level's writing stone, whose interaction opens the message writing
#    panel, picks a word, confirms it and places the message where the camera aims, on the wall
#    beside the stone (message_write.input): the server accepts the message (a type-30 request
#    of player 1), the panel is gone and the last frame shows his own message.
# 2. Player 2 enters the level (message_read_rate.input): the level's data from the server hold
#    player 1's message, which stands on the wall; the player walks up to it, opens it and likes
#    it: the server accepts the rating (type 31) and the last frame shows the message with its
#    rating.
# Neither program fails; the game logs no connection failure and no assertion. Both runs played
# again at 640 x 360 against a fresh store end alike (that server waits longer on an idle
# connection: a frame at that size takes longer to draw); they compare no pictures and render
# through the cheap quality preset. There the panel, while composing, placing and reading, shows
# its prompts inside the frame, and they read there (their button images and words whole, none cut
# by its box); so do the category pickers' labels beside their images, and the texts of both last
# frames. Every image the writing panel shows (the pickers' category images among them) is in its
# image set, and each picker's category image stands beside its label, on the side of the panel.
# Runs in a temporary copy of data/.
# Usage: VTShippedOnlineMessageRun.sh <vantrel> <vantrel_masterserver> <writing input> <reading input>
#   <VTPictureEmptyBoxCheck>
set -u
empty_box_check=$5
. "$(dirname "$0")/../support/VTRunChecks.sh"
. "$(dirname "$0")/VTMasterserverServe.sh"
log_context="game state\|error\|Master server\|message\|Notification"
start_server "$2" "$PWD/masterserver_store"

unset VANTREL_PLAYER_ID
run_online "$1" --gamemode UIDemo --size 160x90 --frames 160 --input-script "$3" --shape-report written.txt
writing=$output
expect_no_missing_image
wait_for_request "^request 30 #[0-9]* player 1: ok$" "the master server accepted no message of player 1"
if grep -q "^sheet_messages_write/0xD85423D4 " written.txt || ! grep -q "^sheet_messages_read/msg_[0-9]* " written.txt; then
  grep "messages\|msg_" written.txt | head -n 20
  echo "the placed message does not show in place of the writing panel"
  exit 1
fi

export VANTREL_PLAYER_ID=2
run_online "$1" --gamemode UIDemo --size 160x90 --frames 170 --input-script "$4" --shape-report rated.txt
expect_absent "Offline data was used" "the level was entered with the offline data instead of the server's"
wait_for_request "^request 31 #[0-9]* player 2: ok$" "the master server accepted no rating of player 2"
if ! grep -q "^msg_[0-9]*/msg_[0-9]*_rating " rated.txt; then
  grep "messages\|msg_" rated.txt | head -n 20
  echo "player 1's message does not show with its rating in player 2's game"
  exit 1
fi

rating=$output
stop_server
# expect_panel_in_frame <shape report>: the message panel, placed in the world where the player
# aims, shows its prompts, and each of them lies inside the 640 x 360 frame.
expect_panel_in_frame() {
  outside=$(awk '/^0x542A43B7\/message_write_prompt_text_[0-9] / && $(NF - 3) > 0 {
      x = $(NF - 5); y = $(NF - 4); shown++
      if (x < 0 || y < 0 || x + $(NF - 3) > 640 || y + $(NF - 2) > 360) print }
    END { if (shown == 0) print "no prompt of the panel is drawn" }' "$1")
  if [ -n "$outside" ]; then
    printf '%s\n' "$outside"
    echo "$1: the message panel's prompts are not drawn inside the frame"
    exit 1
  fi
}
start_server "$2" "$PWD/masterserver_store_640x360" --idle-seconds 300
unset VANTREL_PLAYER_ID
with_cheap_preset run_online "$1" --gamemode UIDemo --size 640x360 --frames 160 --input-script "$3" --shape-report written.txt.640x360 \
  --screenshot written.png --shape-report-at 143:composing.txt --screenshot-at 143:composing.png \
  --shape-report-at 149:writing.txt --screenshot-at 149:writing.png
expect_same_play written.txt written.txt.640x360 "$writing" "$output"
expect_no_missing_image
for panel in composing writing; do
  expect_panel_in_frame $panel.txt
  expect_legible $panel.png $panel.txt
done
# expect_picker_image <previous|next>: while composing, the category picker's label and image share
# the picker's width: the label's drawn text stands off the picker's middle (where its binding is
# drawn) towards the outside, and the category image is drawn next to it on the side of the panel
# (on the right of the previous category's label, on the left of the next's), not under it.
expect_picker_image() {
  box() { sed -n "s|^0x[0-9A-F]*/message_write_$1 - \"[^\"]*\" \([0-9]*\) \([0-9]*\) \([1-9][0-9]*\) \([1-9][0-9]*\) .*|\1 \2 \3 \4|p" composing.txt; }
  label=$(box "$1_label") binding=$(box "$1_binding")
  [ -n "$label" ] && [ -n "$binding" ] || { echo "the $1 category picker's label or binding is not drawn while composing"; exit 1; }
  picker=$1
  set -- $binding
  middle=$((2 * $1 + $3))
  set -- $label
  if [ "$picker" = previous ]; then
    beside=$(($1 + $3 + 1)) outwards=$((middle - (2 * $1 + $3)))
  else
    beside=$(($1 - 9)) outwards=$((2 * $1 + $3 - middle))
  fi
  [ "$outwards" -ge 6 ] || { echo "the $picker category picker's label ($label) stands over the picker's middle, where its image goes"; exit 1; }
  "$empty_box_check" --drawn composing.png $beside $2 8 $4 "$picker category picker's image" ||
    { echo "the $picker category picker shows no image beside its label"; exit 1; }
}
expect_picker_image previous
expect_picker_image next
expect_legible written.png written.txt.640x360
wait_for_request "^request 30 #[0-9]* player 1: ok$" "at 640 x 360 the master server accepted no message of player 1"
export VANTREL_PLAYER_ID=2
with_cheap_preset run_online "$1" --gamemode UIDemo --size 640x360 --frames 170 --input-script "$4" --shape-report rated.txt.640x360 \
  --screenshot rated.png --shape-report-at 160:reading.txt --screenshot-at 160:reading.png
expect_same_play rated.txt rated.txt.640x360 "$rating" "$output"
expect_panel_in_frame reading.txt
expect_legible reading.png reading.txt
expect_legible rated.png rated.txt.640x360
exit 0
