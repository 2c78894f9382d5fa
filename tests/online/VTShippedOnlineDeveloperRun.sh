#!/bin/sh
# The developers' tools for the offline messages in a headless run of the game mode "UIDemo" at
# 160 x 90, started with --message-developer against the project's master server on a free
# loopback port, into "city_center" through the exit of "ui_demo". The player writes at the
# level's writing stone as in the message run (message_write.input), but the confirmed words
# become an offline message of the level instead of a message for the server: the last frame
# shows it where it was placed, drawn by a copy of the first message slot's shapes (a shape
# without a name), while the slots themselves stay hidden and the writing panel is gone. The
# "Developer Messages" window was drawn: the renderer's ImGui keeps it in media/imgui.ini.
# The game fails no assertion and logs no lost connection.
# Runs in a temporary copy of data/.
# Usage: VTShippedOnlineDeveloperRun.sh <vantrel> <vantrel_masterserver> <writing input>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
. "$(dirname "$0")/VTMasterserverServe.sh"
log_context="game state\|error\|Master server\|message"
start_server "$2" "$PWD/masterserver_store"

rm -f media/imgui.ini
run_online "$1" --message-developer --gamemode UIDemo --size 160x90 --frames 160 --input-script "$3" \
  --shape-report authored.txt
if ! grep -q "^sheet_messages_read/- " authored.txt || ! grep -q "^-/msg_00_panel " authored.txt ||
  grep -q "^sheet_messages_read/msg_[0-9]* \|^sheet_messages_write/0xD85423D4 " authored.txt; then
  grep "messages\|msg_" authored.txt | head -n 20
  echo "the confirmed words do not show as an offline message in place of the writing panel"
  exit 1
fi
if ! grep -q '^\[Window\]\[Developer Messages\]$' media/imgui.ini 2>/dev/null; then
  cat media/imgui.ini 2>/dev/null
  echo "the Developer Messages window was not drawn"
  exit 1
fi
expect_shown_texts authored.txt
exit 0
