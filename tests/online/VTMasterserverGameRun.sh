#!/bin/sh
# Two headless runs of the game against the project's master server on a free loopback port.
# 1. The default start at 320 x 180 for 120 frames: the game connects at start-up and asks for
#    its playthrough data, so the server prints a type-55 request of player 1.
# 2. Another player's message read and rated: before the server starts, player 2's message
#    request for "city_center" is handled on its store (VTAnotherPlayersMessage), and the user
#    directory's name table names player 2. The game mode "UIDemo" at 160 x 90 for 147 frames
#    with the input script (message_rate.input) goes through the loading screen into
#    "city_center", walks up to the message, opens it and likes it. The shape report of frame 90
#    shows the message and no interaction prompt (out of reach before the walk), that of frame
#    138 the message panel with the message's words in place of the message, the last frame's
#    the message again with its rating; the server prints the rating request (type 31) of
#    player 1 as accepted, and the game found the author's name.
# Neither program fails; the game logs no connection failure and no assertion. The second run
# played again at 640 x 360 against a fresh store with the same message ends alike. Both servers
# wait longer on an idle connection than the default 30 s: the game connects at start-up and may
# send nothing while a loaded machine draws its first frames or its loading screen.
# Runs in a temporary copy of data/.
# Usage: VTMasterserverGameRun.sh <vantrel> <vantrel_masterserver> <VTAnotherPlayersMessage> <rating input>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
. "$(dirname "$0")/VTMasterserverServe.sh"
log_context="game state\|error\|Master server\|message\|player names"
vantrel=$1
server=$2
unset VANTREL_PLAYER_ID

# Ahead of where the hero stands in "city_center" after the exit, at eye height, beyond his reach.
if ! "$3" "$PWD/masterserver_store" 2 city_center 0 0 150 400; then
  echo "player 2's message was not stored"
  exit 1
fi
start_server "$server" "$PWD/masterserver_store" --idle-seconds 300

run_online "$vantrel" --size 320x180 --frames 120
wait_for_request "^request 55 #[0-9]* player 1: ok$" "the master server printed no playthrough request of player 1"

printf '{ "names": { "2": "Ada" } }\n' > player_names.json
run_online "$vantrel" --gamemode UIDemo --size 160x90 --frames 147 --input-script "$4" --shape-report-at 90:arrived.txt \
  --shape-report-at 138:reading.txt --shape-report rated.txt
expect "Tutorial sheet of 'city_center'"
expect_absent "Could not retrieve (all) player names" "the author of the message got no name"
expect_absent "Offline data was used" "the level was entered with the offline data instead of the server's"
if ! grep -q "^sheet_messages_read/msg_50 " arrived.txt || grep -q "^sheet_iactor/" arrived.txt; then
  grep "msg_50 \|sheet_iactor/" arrived.txt
  echo "before the walk the message is not shown, or its interaction is offered already"
  exit 1
fi
if ! grep -q "^sheet_iactor/iactor_prompt_face " reading.txt; then
  echo "the message's interaction is not offered when the hero stands at it"
  exit 1
fi
# The panel stands where the message stood, with its three words; the message itself is hidden
# while it is read.
for shape in "sheet_messages_write/0xD85423D4" "0x51715181/message_write_word_0" "0x51715181/message_write_word_2"; do
  if ! grep -q "^$shape " reading.txt; then
    grep "messages" reading.txt
    echo "the opened message shows no $shape"
    exit 1
  fi
done
if grep -q "^sheet_messages_read/msg_50 " reading.txt; then
  echo "the message read is still shown beside its panel"
  exit 1
fi
if ! grep -q "^msg_50/msg_50_rating " rated.txt || grep -q "^sheet_messages_write/0xD85423D4 " rated.txt; then
  grep "messages\|msg_50" rated.txt
  echo "the rated message does not show again with its rating, or its panel stays open"
  exit 1
fi
wait_for_request "^request 31 #[0-9]* player 1: ok$" "the master server accepted no rating of player 1"
# Every text the run showed is in the string tables.
expect_shown_texts arrived.txt reading.txt rated.txt

rating=$output
stop_server
if ! "$3" "$PWD/masterserver_store_640x360" 2 city_center 0 0 150 400; then
  echo "player 2's message was not stored for the run at 640 x 360"
  exit 1
fi
start_server "$server" "$PWD/masterserver_store_640x360" --idle-seconds 300
with_cheap_preset run_online "$vantrel" --gamemode UIDemo --size 640x360 --frames 147 --input-script "$4" --shape-report rated.txt.640x360
expect_same_play rated.txt rated.txt.640x360 "$rating" "$output"
wait_for_request "^request 31 #[0-9]* player 1: ok$" "at 640 x 360 the master server accepted no rating of player 1"
exit 0
