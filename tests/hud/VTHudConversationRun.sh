#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 210 frames at 1280 x 720 (the size the
# conversation screen's choices fit) with the input script that talks to the demo conversation
# partner and takes the first choice: the run exits 0, writes a PNG at frame 110 (the two
# choices on screen) and at the end, and logs the chosen sentence and the end of the
# conversation. A second run without the talk line never starts the conversation, and its
# picture at frame 110 differs from the first run's (that run stops at frame 120).
# Runs in a temporary copy of data/. Usage: VTHudConversationRun.sh <vantrel> <input script>
set -u
run() {
  output=$("$1" --headless --gamemode UIDemo --frames "$5" --size 1280x720 --input-script "$2" --screenshot-at "110:$3" \
    --screenshot "$4" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "vantrel exited with $status"
    exit 1
  fi
  for picture in "$3" "$4"; do
    if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
      echo "no PNG screenshot was written to $picture"
      exit 1
    fi
  done
}
expect() {
  if ! printf '%s\n' "$output" | grep -q "$1"; then
    printf '%s\n' "$output" | grep -i "conversation\|event \|game state" | tail -n 20
    echo "the log lacks: $1"
    exit 1
  fi
}
run "$1" "$2" choices_shown.png conversation_end.png 210
expect "event StartTalk on demo_conversation_partner"
expect "Conversation 'demo_two_choices' started"
expect "Conversation 'demo_two_choices': choice 'demo_conv_choice_trade' taken"
expect "Conversation 'demo_two_choices' finished"
grep -v "StartTalk" "$2" > conversation_silent.input
run "$1" conversation_silent.input silent_110.png silent_end.png 120
if printf '%s\n' "$output" | grep -q "Conversation 'demo_two_choices'"; then
  echo "the conversation started without the talk line"
  exit 1
fi
if cmp -s choices_shown.png silent_110.png; then
  echo "the choices changed nothing on screen"
  exit 1
fi
