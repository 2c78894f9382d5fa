#!/bin/sh
# Two players' headless runs of the game mode "UIDemo" at 160 x 90 against the project's master
# server on a free loopback port, both into "city_center" through the exit of "ui_demo".
# 1. Player 1 walks up to the level's writing stone and places his banner on the ground there
#    (banner_place.input): the game tells him so and the server accepts the placement (a type-36
#    request of player 1). The stone's interaction runs the shipped "WritePlayerMessage" action:
#    the last frame shows the message writing panel.
# 2. Player 2 enters the level (banner_enter.input): the level's data from the server hold
#    player 1's banner, and the game tells player 2 that another player's banner stands there.
#    The banner's figure takes player 1's look: his outfit is worn on every body part of it.
#    Then player 2 opens the statistics screen: the server answers its request for the players'
#    averages (type 49) and the last frame shows the screen's list, whose rows give the player's
#    own time played and deaths each with the players' average beside it; at 640 x 360 the
#    screen's title and rows read on its picture (the legibility check).
# Neither program fails; the game logs no connection failure and no assertion. Both runs played
# again at 640 x 360 against a fresh store end alike (that server waits longer on an idle
# connection: a frame at that size takes longer to draw); they compare no pictures and render
# through the cheap quality preset.
# Runs in a temporary copy of data/.
# Usage: VTShippedOnlineBannerRun.sh <vantrel> <vantrel_masterserver> <placing input> <entering input>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
. "$(dirname "$0")/VTMasterserverServe.sh"
log_context="game state\|error\|Master server\|banner\|Notification"
start_server "$2" "$PWD/masterserver_store"

unset VANTREL_PLAYER_ID
run_online "$1" --gamemode UIDemo --size 160x90 --frames 157 --input-script "$3" --shape-report writing.txt
placing=$output
expect "Notification: Your banner has been placed."
if ! grep -q "^sheet_messages_write/0xD85423D4 " writing.txt; then
  grep "messages\|iactor" writing.txt
  echo "the writing stone's interaction did not open the message writing panel"
  exit 1
fi
wait_for_request "^request 36 #[0-9]* player 1: ok$" "the master server accepted no banner of player 1"

export VANTREL_PLAYER_ID=2
run_online "$1" --gamemode UIDemo --size 160x90 --frames 140 --input-script "$4" --shape-report statistics.txt
expect_absent "Offline data was used" "the level was entered with the offline data instead of the server's"
expect "Notification: A banner of another player stands in this area."
expect_absent "No model on body part .* of obj_online_banner" "the banner's figure lacks a body part of the player's outfit"
wait_for_request "^request 49 #[0-9]* player 2: ok$" "the master server answered no statistics request of player 2"
if ! grep -q "^sheet_online_statistics/statistics_list " statistics.txt; then
  grep "statistics" statistics.txt
  echo "the statistics screen does not show its list"
  exit 1
fi
for row in 'Time played:   [0-9]*:[0-9][0-9]:[0-9][0-9]   (average [0-9]*:[0-9][0-9]:[0-9][0-9])' \
  'Deaths:   [0-9]*   (average [0-9.]*)'; do
  if ! grep -q "^statistics_list/line [0-9]* \"$row\" " statistics.txt; then
    grep "^statistics_list/" statistics.txt
    echo "the statistics screen lacks the row with the server's average: $row"
    exit 1
  fi
done
expect_shown_texts statistics.txt

entering=$output
stop_server
start_server "$2" "$PWD/masterserver_store_640x360" --idle-seconds 300
unset VANTREL_PLAYER_ID
with_cheap_preset run_online "$1" --gamemode UIDemo --size 640x360 --frames 157 --input-script "$3" --shape-report writing.txt.640x360
expect_same_play writing.txt writing.txt.640x360 "$placing" "$output"
wait_for_request "^request 36 #[0-9]* player 1: ok$" "at 640 x 360 the master server accepted no banner of player 1"
export VANTREL_PLAYER_ID=2
with_cheap_preset run_online "$1" --gamemode UIDemo --size 640x360 --frames 140 --input-script "$4" --shape-report statistics.txt.640x360 \
  --screenshot statistics.640x360.png
# The screen reads: its title, the list's headers and rows, inside the frame and in front of the
# level's sheets and markers.
expect_legible statistics.640x360.png statistics.txt.640x360
# The screen's rows are written when the server's reply comes in, a frame that the loopback's
# timing decides: the player's own time played is the play time of that frame, and the average
# beside it is made of the times the players' uploads carried, so the times of that row are left
# out of the comparison (the row itself, and every other row, are compared).
for report in statistics.txt statistics.txt.640x360; do
  sed '/Time played:/ s/[0-9]*:[0-9][0-9]:[0-9][0-9]/-:--:--/g' "$report" >"$report.untimed"
done
expect_same_play statistics.txt.untimed statistics.txt.640x360.untimed "$entering" "$output"
exit 0
