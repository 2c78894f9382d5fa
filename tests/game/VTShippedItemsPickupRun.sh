#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 232 frames at 160 x 90 with the input
# script that picks up the items lying at the hinted crate twice and then turns the two field
# stims into tech scrap on the character menu's inventory page: the run exits 0, the player
# picks the three items up once, and each is announced once with what the player now holds, its
# notification's tier background drawn from the shipped image sets. On the inventory page the
# hovered stims show their details and their count of 2 while the carried tech scrap reads 100
# (frame 159); the held button turns one into 40 tech scrap after a second (frame 161: 140, no
# count left on the cell) and, still held, the second after a shorter hold (frame 217, not yet at
# 213: 180), each announced; by the end the stims' cell is empty.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsPickupRun.sh <vantrel> <pickup input script>
set -u
log_context="pick\|notification\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 232 --size 160x90 --input-script "$2" --shape-report-at 159:held.txt \
  --shape-report-at 161:first.txt --shape-report-at 213:between.txt --shape-report-at 217:second.txt \
  --shape-report consumed.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ "$(printf '%s\n' "$output" | grep -c "The player picks up 3 items at 'demo_hinted_crate'")" -eq 1 ] ||
  fail "the crate's items were not picked up exactly once"
# One announcement per item: "Received <count>x <name> (<held>)", the count in an effect tag.
for item in "1x</fx> Drone kit case (1)" "2x</fx> Field stim (2)" "1x</fx> Battery pack (1)"; do
  [ "$(printf '%s\n' "$output" | grep -c "Notification: Received .*$item")" -eq 1 ] || fail "no single announcement of '$item'"
done
[ "$(printf '%s\n' "$output" | grep -c "Notification: Received")" -eq 3 ] || fail "more items were announced than were picked up"
expect_no_missing_image

# The inventory page: the carried tech scrap of the status bar, the details panel's heading and
# the grid's first row (its cells with an item picture, and their counts).
tech_scrap() { sed -n 's/^0xDEFB871D\/0xFA95521C - "\([0-9]*\)" .*/\1/p' "$1"; }
first_row() {
  awk '$1 ~ /^shape_grid\/row_/ { row = $1 } $1 ~ /^row_[0-9]+\/col_[0-9]+$/ { cell = $1 }
       row == "shape_grid/row_0" && $1 ~ /^col_[0-9]+\/img_fg$/ { print cell }
       row == "shape_grid/row_0" && $1 ~ /^col_[0-9]+\/0x9387F8B5$/ && $3 != "\"\"" { print cell, $3 }' "$1"
}
grep -q '^shape_header/0x845959AA - "Field stim" ' held.txt || fail "the hovered stims show no details on the inventory page"
[ "$(first_row held.txt)" = "$(printf 'row_0/col_0\nrow_0/col_1\nrow_0/col_1 "2"')" ] ||
  fail "the inventory page's first row is not the battery pack and the two stims: $(first_row held.txt | tr '\n' ' ')"
for expected in "held.txt 100" "first.txt 140" "between.txt 140" "second.txt 180" "consumed.txt 180"; do
  report=${expected% *}
  [ "$(tech_scrap "$report")" = "${expected#* }" ] ||
    fail "the carried tech scrap reads '$(tech_scrap "$report")' in $report, not ${expected#* }"
done
first_row first.txt | grep -q '"' && fail "the stims' cell still shows a count after the first was turned into tech scrap"
[ "$(first_row consumed.txt)" = "row_0/col_0" ] || fail "the stims' cell is not empty at the end: $(first_row consumed.txt | tr '\n' ' ')"
[ "$(printf '%s\n' "$output" | grep -c "Notification: .* + 40</fx> Tech scrap$")" -eq 2 ] ||
  fail "the two stims turned into tech scrap were not announced once each"
exit 0
