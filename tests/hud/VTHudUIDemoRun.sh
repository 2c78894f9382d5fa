#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 120 frames at 320 x 180 twice: with the
# HUD shown and with "hud_enabled = false" in the user settings. Both runs exit 0 and write a
# PNG; the two pictures differ (the HUD's bars and slots are drawn only in the first).
# Runs in a temporary copy of data/. Usage: VTHudUIDemoRun.sh <vantrel>
set -u
run() {
  output=$("$1" --headless --gamemode UIDemo --frames 120 --size 320x180 --screenshot "$2" 2>&1)
  status=$?
  printf '%s\n' "$output" | tail -n 10
  if [ "$status" -ne 0 ]; then
    echo "vantrel exited with $status"
    exit 1
  fi
  if [ "$(head -c 4 "$2" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
    echo "no PNG screenshot was written to $2"
    exit 1
  fi
}
run "$1" hud_shown.png
printf 'hud_enabled = false\n' >> usersettings.ini
run "$1" hud_hidden.png
if cmp -s hud_shown.png hud_hidden.png; then
  echo "the HUD switch changed nothing on screen"
  exit 1
fi
