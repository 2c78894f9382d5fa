#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 60 frames at 160 x 90 with the input
# script that names a location at frame 30: the run exits 0 without a failed assertion, writes
# its pictures, and the shape report of the last frame lists the HUD's location title, shown by
# the shipped title sequence, with the location's text where the report gives the shapes' texts.
# At 640 x 360 the run ends alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedLocationTitleRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|Input script\|sequence"
run_vantrel "$1" 160x90 60 "$2" 20:before_title.png location_title.png --shape-report location_title.txt
expect_no_assertion
expect_absent "Input script frame .*: no object" "the input script's event found no object"
title=$(grep "^sheet_hud/0xD275345F " location_title.txt)
if [ -z "$title" ]; then
  grep "^sheet_hud/" location_title.txt | head -n 20
  echo "the HUD does not show the location title"
  exit 1
fi
case "$title" in
  *\"*) printf '%s\n' "$title" | grep -q '"Research"' || { echo "the location title does not read \"Research\": $title"; exit 1; } ;;
esac
expect_alike location_title.txt "$1" --headless --gamemode UIDemo --frames 60 --input-script "$2"
exit 0
