#!/bin/sh
# The player's quality choice is kept: the playthrough opens the advanced video options from the
# main menu, sets the shadow quality to Low and leaves the page, which applies and saves it. The
# settings file the game writes holds the choice. The renderer's levels after such a choice, and
# after a restart, are read back by vantrel_renderer_options_unit_tests.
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
}

frames=$(awk '!/^#/ && NF { if ($1 + 0 > last) last = $1 + 0 } END { print last + 20 }' "$input")
run_game "$frames" --input-script "$input"
if ! grep -q "^shadows_quality_level *= *Low" settings.ini; then
  grep "quality" settings.ini
  echo "the settings file lacks the shadow quality Low"
  exit 1
fi
expect_absent "\[ERRO\]\|\[RERR\]" "the run logged an error"
