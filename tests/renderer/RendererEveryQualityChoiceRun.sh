#!/bin/sh
# The player's quality choice is kept: the playthrough opens the advanced video options from the
# main menu, sets the shadow and streaming qualities to Low and the volumetric one to Medium,
# the anti-aliasing to SMAA, the dynamic resolution to Performance and the motion blur and lens
# flares a step down, and leaves the page, which applies and saves them. The settings file the
# game writes holds the choices and the detail preset "Custom" they moved it to. The page shows
# the renderer's own quality levels, anti-aliasing and dynamic resolution each time it opens, so
# opening it again in that run, and after a restart (the same steps up to the page, on the
# saved settings), reads back what the renderer draws with.
# Runs in a temporary copy of data/. Usage: RendererEveryQualityChoiceRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2
log_context="error\|menu"

# run_game <frames> [options...]
run_game() {
  frames=$1
  shift
  run_program "$vantrel" --headless --size 320x180 --frames "$frames" --screenshot last.png "$@"
  expect_no_assertion
  expect_absent "\[ERRO\]\|\[RERR\]" "the run logged an error"
}

# expect_page_levels <shape report> <when>: the advanced video page's rows as the renderer gave them.
expect_page_levels() {
  page_report=$1 page_when=$2
  for row in "general_detail_level Custom" "shadows_quality_level Low" "volumetrics_quality_level Medium" \
    "streaming_quality_level Low" "antialiasing_mode SMAA" "dynamic_resolution_mode Performance"; do
    set -- $row
    if ! grep -q "^$1_container/$1_value value \"$2\" " "$page_report"; then
      grep "_level_value\|_mode_value" "$page_report"
      echo "$page_when: the advanced video page does not show $1 $2"
      exit 1
    fi
  done
}

frames=$(awk '!/^#/ && NF { if ($1 + 0 > last) last = $1 + 0 } END { print last + 20 }' "$input")
run_game "$frames" --input-script "$input" --shape-report-at 424:reopened.txt
# The choices, and the detail preset that choosing the categories moved to Custom; the sliders
# a step of 0.05 down from 0.5 and 1.
for choice in "shadows_quality_level Low" "volumetrics_quality_level Medium" "streaming_quality_level Low" \
  "general_detail_level Custom" "antialiasing_mode SMAA" "dynamic_resolution_mode Performance" \
  "motion_blur_intensity 0.45" "lens_flare_intensity 0.95"; do
  set -- $choice
  if ! grep -q "^$1 *= *$2\$" settings.ini; then
    grep "quality\|detail\|_mode\|intensity" settings.ini
    echo "the settings file lacks $1 = $2"
    exit 1
  fi
done
expect_page_levels reopened.txt "opened again"
# The restart: the steps up to the advanced page (open by frame 293) on the settings just saved.
run_game 300 --input-script "$input" --shape-report restarted.txt
expect_page_levels restarted.txt "after a restart"
