#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 60 frames at 320 x 180 twice: with the
# HUD shown and with "hud_enabled = false" in the user settings. Both runs exit 0 and write a
# PNG; the two pictures differ (the HUD's bars and slots are drawn only in the first). The
# level's hinted crate announces its hint when it is placed (the log shows "event
# EventHintAdded on demo_hinted_crate") and the first run's last frame shows a hint marker
# (a child of the marker group 0x57E5FFE9 in the shape report) with the player's bars and slots
# (children of "hud_status_anchor" and "hud_slots_anchor") and the instant-message line of the
# generic notification "Objective complete.", which the hero's walk into the level's objective
# raises, as it marks the item of the quest the HUD's quest indicator reads; the second run shows
# no 3D UI shape at all.
# Neither run draws a UI image its image set lacks. The script plays alike at 640 x 360.
# Runs in a temporary copy of data/. Usage: VTHudUIDemoRun.sh <vantrel> <notification input>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
run() {
  vantrel=$1 picture=$2 report=$3
  shift 3
  output=$("$vantrel" --headless --gamemode UIDemo --frames 60 --size 320x180 --screenshot "$picture" --shape-report "$report" "$@" 2>&1)
  status=$?
  printf '%s\n' "$output" | tail -n 10
  if [ "$status" -ne 0 ]; then
    echo "vantrel exited with $status"
    exit 1
  fi
  if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
    echo "no PNG screenshot was written to $picture"
    exit 1
  fi
  if [ ! -f "$report" ]; then
    echo "no shape report was written to $report"
    exit 1
  fi
  if ! printf '%s\n' "$output" | grep -q "event EventHintAdded on demo_hinted_crate"; then
    echo "the hinted crate did not announce its hint"
    exit 1
  fi
  if printf '%s\n' "$output" | grep "The UI image '.*' is missing"; then
    echo "the run drew UI images its image sets lack"
    exit 1
  fi
}
run "$1" hud_shown.png hud_shown.shapes --input-script "$2"
# The player's status bars and quick slots hang below their two anchors of the HUD sheet.
for anchor in hud_status_anchor hud_slots_anchor; do
  if ! grep -q "^sheet_hud/$anchor " hud_shown.shapes || ! grep -q "^$anchor/" hud_shown.shapes; then
    echo "the HUD shows nothing under $anchor"
    exit 1
  fi
done
if ! grep -q "^0x57E5FFE9/.* marker[1-8] \"" hud_shown.shapes; then
  grep "0x57E5FFE9" hud_shown.shapes
  echo "no hint marker is shown over the hinted crate"
  exit 1
fi
if ! printf '%s\n' "$output" | grep -q "Notification: Objective complete.$"; then
  echo "the walk into the objective posted no generic notification"
  exit 1
fi
# The objective also marks the item of the UI demo's quest that the HUD's quest indicator reads.
if [ "$(printf '%s\n' "$output" | grep -c "Quest '0x005013F1': checklist item '0x229E4091' done$")" -ne 1 ]; then
  echo "the walk into the objective did not mark the item of the HUD's quest once"
  exit 1
fi
# The notification's line shows while the action-driven state, whose HUD it is, is in front.
if ! grep -q "^hud_instant_message_frame/0x2CE22E7F " hud_shown.shapes; then
  grep "notification\|instant" hud_shown.shapes | head -n 20
  echo "the shape report lacks the instant-message line of the posted notification"
  exit 1
fi
expect_alike hud_shown.shapes "$1" --headless --gamemode UIDemo --frames 60 --input-script "$2"
printf 'hud_enabled = false\n' >> usersettings.ini
run "$1" hud_hidden.png hud_hidden.shapes
# The 2D menu's sheets (the help and tutorial overlays) do not follow the switch; no shape of a 3D
# sheet (ui/*.sheet.json) may show.
for root in $(sed -n 's|^/\([^ ]*\) .*|\1|p' hud_hidden.shapes); do
  if [ -f "ui/$root.sheet.json" ]; then
    grep "^/$root \|^$root/" hud_hidden.shapes | head -n 5
    echo "3D UI shapes are shown with the HUD switched off"
    exit 1
  fi
done
if cmp -s hud_shown.png hud_hidden.png; then
  echo "the HUD switch changed nothing on screen"
  exit 1
fi
# Every text the run showed is in the string tables.
expect_shown_texts hud_shown.shapes hud_hidden.shapes
