#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 143 frames at 720 x 405 (the conversation's
# sheets scale with the window, so the choices' lines fit their panels at 640 x 360 as well) with
# the input script that talks to the demo conversation partner and takes the first choice: the
# run exits 0, writes a PNG at frame 71 (the two choices on screen) and at the end, and logs the
# chosen sentence and the end of the conversation. A second run without the talk line never
# starts the conversation, and its picture at frame 71 differs from the first run's (that run
# stops at frame 73). The script plays alike at 640 x 360.
# Runs in a temporary copy of data/. Usage: VTHudConversationRun.sh <vantrel> <input script>
set -u
log_context="conversation\|event \|game state"
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_vantrel "$1" 720x405 143 "$2" 71:choices_shown.png conversation_end.png --shape-report conversation_end.txt
expect "event StartTalk on demo_conversation_partner"
expect "Conversation 'demo_two_choices' started"
expect "Conversation 'demo_two_choices': choice 'demo_conv_choice_trade' taken"
expect "Conversation 'demo_two_choices' finished"
expect_alike conversation_end.txt "$1" --headless --gamemode UIDemo --frames 143 --input-script "$2"
grep -v "StartTalk" "$2" > conversation_silent.input
run_vantrel "$1" 720x405 73 conversation_silent.input 71:silent_71.png silent_end.png
expect_absent "Conversation 'demo_two_choices'" "the conversation started without the talk line"
expect_pictures_differ choices_shown.png silent_71.png "the choices changed nothing on screen"
