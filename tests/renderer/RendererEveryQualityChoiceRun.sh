#!/bin/sh
# The player's quality choice is kept: the playthrough opens the advanced video options from the
# main menu, sets the shadow and streaming qualities to Low and the volumetric one to Medium, and
# leaves the page, which applies and saves them. The settings file the game writes holds the
# choices and the detail preset "Custom" they moved it to. The renderer's levels after such a choice, and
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
# The three categories chosen, and the detail preset that choosing them moved to Custom.
for choice in "shadows_quality_level Low" "volumetrics_quality_level Medium" "streaming_quality_level Low" \
  "general_detail_level Custom"; do
  set -- $choice
  if ! grep -q "^$1 *= *$2\$" settings.ini; then
    grep "quality\|detail" settings.ini
    echo "the settings file lacks $1 = $2"
    exit 1
  fi
done
expect_absent "\[ERRO\]\|\[RERR\]" "the run logged an error"
