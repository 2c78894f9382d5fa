#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 718 frames at 160 x 90 with the input
# script that goes through the crafting menu's three pages: on the core module page one level is
# bought (the level text goes from 10 to 11, its price taken from the banked pool), some of the
# carried tech scrap is banked and the level's core point is put on health and confirmed (the
# pages stay locked until it is); on the construct page the bracer plan's product is built, and
# the material conversion panel breaks one tier II arm material into two of tier I; on the
# upgrade page a second item's details (a demo set greave) show under the cursor and the demo
# weapon is raised from tier I to tier II; back on the core module page the point is still on
# health. On the construct and upgrade pages the status bar stands clear of the tabs. Each step
# is announced once and every text the pages show is in the string tables. At 640 x 360 the run
# ends on the same page with the same shapes and outcome, and the construct and upgrade pages'
# texts read on the way; while no item is pointed at there, the conversion panel's ring shows no
# price and nothing where the price stands.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsCraftingRun.sh <vantrel> <crafting input script> <VTPictureEmptyBoxCheck>
set -u
empty_box_check=$3
log_context="notification\|upgrad\|core\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 718 --size 160x90 --input-script "$2" \
  --shape-report-at 293:core_shapes.txt --shape-report-at 518:construct_shapes.txt --shape-report-at 561:greave_shapes.txt \
  --shape-report-at 648:upgrade_shapes.txt \
  --shape-report back_shapes.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_once "Pushing game state 'NextUI'" "the crafting menu opened more than once"
expect_once "Notification: Character level up" "the core module did not sell exactly one level"
expect_once "Notification: Item constructed" "the construct page did not build exactly one item"
expect_once "Notification: Item upgraded" "the upgrade page did not upgrade exactly one item"
expect_once "UpgradeItemPage::handleInputAction .*Item upgraded" "the upgrade is not logged once"

# text <report> <parent/name>: the text the report gives the shape (the first such line).
text() { sed -n "s|^$2 [^ ]* \"\(.*\)\" .*\$|\1|p" "$1" | head -n 1; }
# The status bar's tech scrap line (TechscrapCostRoot 0xDEFB871D): carried 0xFA95521C, banked
# 0x6188A07E. The player starts with 100 carried and 1400 banked; the level costs 1100 from the
# bank, and the bank transfer moves part of the carried scrap over.
[ "$(text core_shapes.txt 0xE7FCAAC8/0x838E1D42)" = "11" ] || fail "the core module page does not show level 11"
carried=$(text core_shapes.txt 0xDEFB871D/0xFA95521C)
banked=$(text core_shapes.txt 0xDEFB871D/0x6188A07E)
case "$carried$banked" in *[!0-9]* | "") fail "the tech scrap line shows '$carried' / '$banked'" ;; esac
[ "$carried" -lt 100 ] && [ $((carried + banked)) -eq 400 ] ||
  fail "after the level and the transfer the tech scrap is $carried carried and $banked banked"
# The core points: no free point left (0xA67F3D92), and the health row's (0x9383817A) bonus text
# 0x412E5B31 at the UI demo script's 10 for the one point above its base.
for report in core_shapes.txt back_shapes.txt; do
  [ "$(text $report 0xA67F3D92/0xF4762C49)" = "0" ] && [ "$(text $report 0x9383817A/0x412E5B31)" = "10" ] ||
    fail "$report does not show the level's core point on health"
done
# The conversion panel's cells: tier I held 8, the bracer took 6, the conversion added 2; tier II
# held 3 and gave one.
cells=$(sed -n 's|^0x33C61F02/0x9387F8B5 [^ ]* "\(.*\)" .*$|\1|p' construct_shapes.txt | head -n 2 | tr '\n' ' ')
[ "$cells" = "4 2 " ] || fail "the conversion panel's first two tiers hold $cells instead of 4 and 2"
[ "$(text greave_shapes.txt shape_header/0x845959AA)" = "Demo set greave" ] ||
  fail "the upgrade page does not show the details of the item under the cursor, a demo set greave"
[ "$(text upgrade_shapes.txt shape_header/0x845959AA)" = "Crafted demo blade" ] || fail "the upgrade page does not show the demo weapon"
text upgrade_shapes.txt 0xDCF7A96F/0xE308FA8F | grep -q "^Tier II<" || fail "the demo weapon is not at tier II after the upgrade"
expect_shown_texts core_shapes.txt construct_shapes.txt greave_shapes.txt upgrade_shapes.txt back_shapes.txt
# On the construct and upgrade pages the status bar's texts (tech scrap title, carried, banked;
# health, stamina, energy; weight; the titles of its defence and damage panels) and the item
# grid's filter name stand clear of the tab labels: no drawn box of one meets a drawn box of the
# other. Both attribute panels are drawn inside the frame.
for report in construct_shapes.txt upgrade_shapes.txt; do
  crossing=$(awk '
    function box(kind) { n[kind]++; x0[kind, n[kind]] = $(NF - 5); y0[kind, n[kind]] = $(NF - 4);
      x1[kind, n[kind]] = $(NF - 5) + $(NF - 3); y1[kind, n[kind]] = $(NF - 4) + $(NF - 2); what[kind, n[kind]] = $1 }
    $(NF - 3) == 0 || $(NF - 2) == 0 { next }
    /^btn_[0-9]*\/_label / { box("tab") }
    /^(0xDEFB871D\/(0xC5125959|0xFA95521C|0x6188A07E)|0x9383817A\/0x838E1D42|0x786AF751\/0x838E1D42|0xE88C6E6F\/0x838E1D42|0xE7FCAAC8\/0xFA844DEA|(0x812FEEE2|0x53FA9BAD)\/0xD755C845|0x7A88AB96\/0x395A0847) / { box("bar") }
    END { for (i = 1; i <= n["bar"]; i++) for (j = 1; j <= n["tab"]; j++)
      if (x0["bar", i] < x1["tab", j] && x0["tab", j] < x1["bar", i] && y0["bar", i] < y1["tab", j] && y0["tab", j] < y1["bar", i])
        print what["bar", i] " over " what["tab", j] }' "$report")
  [ -z "$crossing" ] || fail "$report: the status bar stands over the tabs: $crossing"
  grep -q '^0xDEFB871D/0xFA95521C - "[0-9]*" [0-9]* [0-9]* [1-9]' "$report" || fail "$report: the status bar's carried tech scrap is not drawn"
  for panel in 0x812FEEE2/0xD755C845 0x53FA9BAD/0xD755C845; do
    grep -q "^$panel - \"D[EM][FG]\" [0-9]* [0-9]* [1-9]" "$report" || fail "$report: the status bar's attribute panel $panel is not drawn in the frame"
  done
done
expect_no_missing_image
# At 640 x 360 the construct page before an item is pointed at, with the conversion panel open
# and after the construction, the greave's and the upgraded weapon's details read as well.
expect_alike back_shapes.txt "$1" --headless --gamemode UIDemo --frames 718 --input-script "$2" \
  --legible-at 335 --legible-at 400 --legible-at 518 --legible-at 561 --legible-at 648
# The tech scrap cost (TechscrapCostText 0x007CC262) stands in its ring while a plan is pointed at
# (frame 400); before that (frame 335) the cost is empty and the ring's middle around its place
# shows the panel's ground alone: no plate or bar waits there for a price.
grep -q '^0xDEFB871D/0x007CC262 - "" ' back_shapes.txt.at335.txt || fail "the conversion panel shows a price while no item is pointed at"
place=$(sed -n 's|^0xDEFB871D/0x007CC262 - "[0-9,]*" \([0-9]*\) \([0-9]*\) \([1-9][0-9]*\) \([1-9][0-9]*\) .*$|\1 \2 \3 \4|p' back_shapes.txt.at400.txt)
[ -n "$place" ] || fail "the conversion panel draws no price while the bracer plan is pointed at"
set -- $place
"$empty_box_check" back_shapes.txt.at335.png $(($1 + $3 / 2 - 12)) $(($2 + $4 / 2 - 8)) 24 16 "conversion panel's ring without a price" ||
  fail "while no item is pointed at, something is drawn where the conversion panel's price stands"
exit 0
