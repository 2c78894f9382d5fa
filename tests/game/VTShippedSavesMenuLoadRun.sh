#!/bin/sh
# A save slot loaded through the main menu. A first run, in the game mode "UIDemo" for 570
# frames at 160 x 90, writes the autosave of save slot 1 ("autosave0") with an injector implant
# in quick slot 1 charged with one injection and refilled to two by the level's medbay (its
# notice is posted once, and the count of 2 shows at the end). A second run starts at
# the main menu (no game mode) and, with the controller, presses start, takes "Continue" on the
# front-end main page and the newest save on the load page (400 frames at 320 x 180, the size
# the other front-end runs play at: the menu's texts scale with the window, so its entries stay
# clear of the version line). The load page is shown at frame 290, the menu loads the slot (its playthrough number
# is set once), no menu page is left afterwards, and the last frame draws the UI demo level's
# own objects, the level the save was made in, not the menu's, and its HUD shows the injector's
# two injections in quick slot 1 once the keyboard is in use again. The same slot cut to half its
# length is listed as corrupted and loads nothing. Then the same with a save of a
# finished game: the menu starts the next playthrough from it (new game plus, playthrough 1)
# instead of loading it (340 frames), logging the player's character level as it goes. The
# autosave runs and the menu's load play alike at 640 x 360.
# Usage: VTShippedSavesMenuLoadRun.sh <vantrel> <autosave input script> <menu load input script>
#   <finished game's autosave input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
rm -rf saves
output=$("$1" --headless --size 160x90 --gamemode UIDemo --frames 570 --input-script "$2" --shape-report autosaved.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s\n' "$output" | tail -n 20; echo "vantrel exited with $status in the autosave run"; exit 1; }
[ -s saves/autosave0 ] || { echo "the autosave wrote no file into save slot 1"; exit 1; }
# The quick slot's count plate: the injections its implant holds.
injections() { sed -n 's/^hud_injectable_1_plate\/hud_injectable_1_count - "\([0-9]*\)" .*/\1/p' "$1"; }
[ "$(printf '%s\n' "$output" | grep -c "Notification: Implants refilled$")" -eq 1 ] ||
  { echo "the medbay's refill of the implants was not announced once"; exit 1; }
[ "$(injections autosaved.txt)" = "2" ] ||
  { grep "hud_injectable_1" autosaved.txt; echo "the saved game's quick slot 1 does not show the injector's two injections"; exit 1; }
expect_alike autosaved.txt "$1" --headless --gamemode UIDemo --frames 570 --input-script "$2"

output=$("$1" --headless --size 320x180 --frames 400 --input-script "$3" --shape-report-at 290:load_page.txt \
  --shape-report loaded.txt --screenshot loaded.png --pick-report loaded_picks.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s\n' "$output" | tail -n 20; echo "vantrel exited with $status in the menu run"; exit 1; }
expect_no_assertion
if ! grep -q "/menu_page_select_savegame " load_page.txt; then
  grep "menu_page" load_page.txt | head -n 10
  echo "the load page is not shown at frame 290 after \"Continue\" on the main page"
  exit 1
fi
expect_once "setPlaythroughNumber: 0" "the menu set the playthrough number more than once"
expect_absent "was not loaded" "the menu's load of the slot failed"
if grep -q "/menu_page" loaded.txt; then
  grep "/menu_page" loaded.txt | head -n 5
  echo "a menu page is still shown after the load"
  exit 1
fi
for object in char_hero demo_enemy demo_hinted_crate; do
  if ! grep -q "^frame [0-9]* $object " loaded_picks.txt; then
    cut -d' ' -f3 loaded_picks.txt | sort -u | head -n 20
    echo "the loaded game does not draw $object of the level the save was made in"
    exit 1
  fi
done
# The injection the implant held when the game was saved comes back with the load.
[ "$(injections loaded.txt)" = "2" ] ||
  { grep "hud_injectable_1" loaded.txt; echo "the loaded game's quick slot 1 does not show the saved injector's two injections"; exit 1; }
expect_alike loaded.txt "$1" --headless --frames 400 --input-script "$3"

# The same slot cut to half its length, as a crash or a full disk leaves a save: the load page
# lists it as corrupted data, "Continue" and the presses on the load page load nothing from it,
# and the player stays on the page instead of in an empty world (160 x 90, 330 frames).
size=$(wc -c < saves/autosave0)
head -c $((size / 2)) saves/autosave0 > saves/autosave0.cut && mv saves/autosave0.cut saves/autosave0
output=$("$1" --headless --size 160x90 --frames 330 --input-script "$3" --shape-report damaged.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s
' "$output" | tail -n 20; echo "vantrel exited with $status in the damaged save's run"; exit 1; }
expect_no_assertion
expect_once "The save game 'saves/autosave0' is listed as corrupted: " "the cut save is not listed as corrupted once"
expect_absent "setPlaythroughNumber" "the menu loaded the cut save"
grep -q "savegame_slot1_level [^ ]* \"Corrupted data\"" damaged.txt || { grep "savegame_slot1" damaged.txt; echo "the load page does not show the cut save as corrupted data"; exit 1; }
grep -q "/menu_page_select_savegame " damaged.txt || { grep "menu_page" damaged.txt; echo "the player is not left on the load page"; exit 1; }

rm -rf saves
output=$("$1" --headless --size 160x90 --gamemode UIDemo --frames 340 --input-script "$4" --shape-report finished.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s\n' "$output" | tail -n 20; echo "vantrel exited with $status in the finished game's run"; exit 1; }
[ -s saves/autosave0 ] || { echo "the finished game's autosave wrote no file into save slot 1"; exit 1; }
expect_alike finished.txt "$1" --headless --gamemode UIDemo --frames 340 --input-script "$4"
output=$("$1" --headless --size 320x180 --frames 340 --input-script "$3" 2>&1)
status=$?
[ "$status" -eq 0 ] || { printf '%s\n' "$output" | tail -n 20; echo "vantrel exited with $status in the new game plus run"; exit 1; }
expect_no_assertion
expect_once ": setupNewGamePlus$" "the finished game's save did not start the next playthrough once"
expect_once ": CharacterLevel: 10$" "the next playthrough's start does not log the player's character level"
expect_once "setPlaythroughNumber: 1" "the next playthrough is not the second"
expect_absent "setPlaythroughNumber: 0" "the finished game's save was loaded instead of starting the next playthrough"
exit 0
