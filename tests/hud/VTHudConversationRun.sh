#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 195 frames at 720 x 405 (the conversation's
# sheets scale with the window, so the choices' lines fit their panels at 640 x 360 as well) with
# the input script that talks to the demo conversation partner and takes the first choice: the
# run exits 0, writes a PNG at frame 123 (the two choices on screen) and at the end, and logs the
# chosen sentence and the end of the conversation. A second run without the interact key never
# starts the conversation, and its picture at frame 123 differs from the first run's (that run
# stops at frame 125). The script plays alike at 640 x 360, where the greeting's subtitle (frame
# 80, the speaker and the line over the level on their backdrop) and the two choices (123) read.
# Runs in a temporary copy of data/. Usage: VTHudConversationRun.sh <vantrel> <input script>
set -u
log_context="conversation\|event \|game state"
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_vantrel "$1" 720x405 195 "$2" 123:choices_shown.png conversation_end.png --shape-report conversation_end.txt
expect "event StartTalk on demo_conversation_partner"
expect "Conversation 'demo_two_choices' started"
expect "Conversation 'demo_two_choices': choice 'demo_conv_choice_trade' taken"
expect "Conversation 'demo_two_choices' finished"
expect_alike conversation_end.txt "$1" --headless --gamemode UIDemo --frames 195 --input-script "$2" --legible-at 80 --legible-at 123
grep -v " key_e " "$2" > conversation_silent.input
run_vantrel "$1" 720x405 125 conversation_silent.input 123:silent_123.png silent_end.png
expect_absent "Conversation 'demo_two_choices'" "the conversation started without the interact key"
expect_pictures_differ choices_shown.png silent_123.png "the choices changed nothing on screen"
