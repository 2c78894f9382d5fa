#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 143 frames at 720 x 405 (the smallest
# size of the headless default's shape at which the first choice's line still fits its panel:
# at 640 x 360 it is cut off) with the input script that talks to the demo conversation
# partner and takes the first choice: the run exits 0, writes a PNG at frame 71 (the two
# choices on screen) and at the end, and logs the chosen sentence and the end of the
# conversation. A second run without the talk line never starts the conversation, and its
# picture at frame 71 differs from the first run's (that run stops at frame 73).
# Runs in a temporary copy of data/. Usage: VTHudConversationRun.sh <vantrel> <input script>
set -u
log_context="conversation\|event \|game state"
. "$(dirname "$0")/../support/VTRunChecks.sh"
run_vantrel "$1" 720x405 143 "$2" 71:choices_shown.png conversation_end.png
expect "event StartTalk on demo_conversation_partner"
expect "Conversation 'demo_two_choices' started"
expect "Conversation 'demo_two_choices': choice 'demo_conv_choice_trade' taken"
expect "Conversation 'demo_two_choices' finished"
grep -v "StartTalk" "$2" > conversation_silent.input
run_vantrel "$1" 720x405 73 conversation_silent.input 71:silent_71.png silent_end.png
expect_absent "Conversation 'demo_two_choices'" "the conversation started without the talk line"
expect_pictures_differ choices_shown.png silent_71.png "the choices changed nothing on screen"
