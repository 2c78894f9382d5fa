#!/bin/sh
# The player's quality choice holds: the playthrough opens the advanced video options from the
# main menu, sets the shadow quality to Low and leaves the page, which applies and saves it. The
# renderer's quality levels (its "Quality levels" line at each reload of the quality settings)
# end with the shadows at level 0 (Low) and the overall level custom (5), in that run and in a
# second run on the saved settings, a restart, while the other levels keep the shipped preset's
# (High, 2). The settings file the game writes holds the choice.
# Runs in a temporary copy of data/. Usage: RendererEveryQualityChoiceRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2
log_context="Quality levels\|error\|menu"

# run_game <frames> [options...]
run_game() {
  frames=$1
  shift
  output=$("$vantrel" --headless --size 320x180 --frames "$frames" --screenshot last.png "$@" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "vantrel exited with $status"
    exit 1
  fi
  expect_no_assertion
}

# expect_last_levels <reason>: the run's last "Quality levels" line has the shadows at Low.
expect_last_levels() {
  last=$(printf '%s\n' "$output" | grep "Quality levels: " | tail -n 1 | sed 's/.*Quality levels: //')
  if [ "$last" != "overall 5, general 2, shadows 0, volumetrics 2, streaming 2" ]; then
    printf '%s\n' "$output" | grep "Quality levels: " | tail -n 5
    echo "$1: the renderer's last quality levels are '$last'"
    exit 1
  fi
}

frames=$(awk '!/^#/ && NF { if ($1 + 0 > last) last = $1 + 0 } END { print last + 20 }' "$input")
run_game "$frames" --input-script "$input"
# The start reads the shipped preset, High.
expect "Quality levels: overall 0, general 2, shadows 2, volumetrics 2, streaming 2"
expect_last_levels "after the choice"
if ! grep -q "^shadows_quality_level *= *Low" settings.ini; then
  grep "quality" settings.ini
  echo "the settings file lacks the shadow quality Low"
  exit 1
fi

run_game 5
expect_last_levels "after the restart"
