#!/bin/sh
# The HUD's instant message and the in-game menu's help overlay played at 640 x 360 in the game
# mode "UIDemo" with screens_finished_hud.input, through the cheap quality preset: at frame 60 the
# walk into the objective shows "Objective complete." on the instant-message line, drawn at an
# alpha of 0.5 or more, legible and between the line's two rules; at frame 320, the gear
# page's help closed and the implants page opened before it had faded away, no help text shows
# half faded and half slid out over the page (every text of the frame reads, and the overlay's
# texts wait unseen for its delay); at the end the implants page's help shows whole and legible.
# The run exits 0, fails no assertion and shows no text the string tables lack.
# Runs in a temporary copy of data/. Usage: VTShippedScreensFinishedHudRun.sh <vantrel> <input
# script> <lines check>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2 lines_check=$3
with_cheap_preset run_program "$vantrel" --headless --gamemode UIDemo --frames 385 --size 640x360 --input-script "$input" \
  --screenshot-at 60:message.png --shape-report-at 60:message.txt --screenshot-at 320:waiting.png \
  --shape-report-at 320:waiting.txt --screenshot implants.png --shape-report implants.txt
expect_no_assertion
expect_written_texts
# drawn <report> <shape> <text>: the report's line of the shape showing the text at an alpha of
# 0.5 or more, in $drawn.
drawn() {
  drawn=$(grep "^[^ ]*/$2 [^ ]* \"$3\" " "$1" | awk '{ for (i = NF; i > 0; i--) if ($i ~ /^[0-9.]+$/) break } $i + 0 >= 0.5' | head -n 1)
  if [ -z "$drawn" ]; then
    grep "$2" "$1" | head -n 5
    echo "$1 does not show \"$3\" on $2 at an alpha of 0.5 or more"
    exit 1
  fi
}
drawn message.txt 0x2CE22E7F "Objective complete."
expect_legible message.png message.txt
box=$(printf '%s\n' "$drawn" | sed 's/^.*" \(-\{0,1\}[0-9]*\) \(-\{0,1\}[0-9]*\) \([0-9]*\) \([0-9]*\) .*$/\1 \2 \3 \4/')
# The line's rules, two pixels of the sheet's 1080 thin, stand a few rows from the text's box at
# this size.
if ! between=$("$lines_check" message.png $box 8); then
  printf '%s\n' "$between"
  echo "the instant message's text does not stand between its lines"
  exit 1
fi
expect_legible waiting.png waiting.txt
if grep "^[^ ]*/hint_tutorial_t" waiting.txt | awk '{ for (i = NF; i > 0; i--) if ($i ~ /^[0-9.]+$/) break } $i + 0 >= 0.05' | grep -q .; then
  grep "hint_tutorial_t" waiting.txt
  echo "the help overlay shows half faded over the implants page while its show waits"
  exit 1
fi
drawn implants.txt hint_tutorial_title "Implants"
drawn implants.txt hint_tutorial_text "Implants strengthen your body. Choose a slot, then the implant to fit into it."
expect_legible implants.png implants.txt
exit 0
