#!/bin/sh
# key_driven_drone.input in the game mode "KeyDriven", headless at 160 x 90 for 420 frames: the
# interact key at the drone case hands the player's drone over (its log line, once), which the
# pick report of frame 70 does not see and the last frame's shows among the level's drawn
# objects; the drone key's hold swaps to the case's second module, which its click then fires
# (the drone starts the module's skill: the combat report); the quick-item keys that follow log
# no error; the second heavy attack in the combo window starts the charged attack and its
# release the charged blow (the combat report). At the generator the interact key starts a hold twice (its start event each time):
# the tap's release lets go of it (the release event), the hold fills it (the release and the
# completion event, once) and the generator gives its items, with which the player owns the
# collection: the milestone's reward comes (the level's pickup on the player). The charged blow
# locks the armoured guard ahead, whose six armoured zones show their indicators inside the
# marker's bracket; the right stick pushed up aims at the helmet (the shape report of frame 366:
# its indicator with its name, the secondary marker on it), pulled down at the left greave, whose
# indicator and name then show while the helmet's fades (the last frame's); each aimed zone's
# limb glows on the guard's body as it is aimed at, and only that limb (the pick report's glowing
# parts: the head at frame 363, the leg at 393).
# Runs in a temporary copy of data/. Usage: VTShippedInputKeyDrivenDroneRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="game state\|error\|drone"
output=$("$1" --headless --gamemode KeyDriven --frames 420 --size 160x90 --input-script "$2" --screenshot-at 70:before.png \
  --screenshot-at 350:after.png --screenshot-at 363:helmet.png --screenshot-at 393:greave.png --pick-report pick.txt --combat-report combat.txt --shape-report-at 366:helmet.txt \
  --shape-report greave.txt 2>&1) || { printf '%s\n' "$output" | tail -n 20; echo "vantrel failed"; exit 1; }
expect_no_assertion
expect_once "The player's drone is handed over to char_hero" "the interact key at the case did not hand the drone over once"
grep -q "^frame 70 char_drone_player .* hit char_drone_player " pick.txt && fail "the drone was drawn before it was taken"
grep -q "^frame 350 char_drone_player .* hit char_drone_player " pick.txt || fail "the drone taken over is not drawn: $(grep char_drone pick.txt)"
# The module the hold swapped to is the one the click fires (the drone's own has no skill).
grep -q "^skill [0-9]* char_drone_player drone_demo_hover " combat.txt ||
  fail "the drone key's click fired no swapped module: $(grep char_drone combat.txt)"
# The heavy key held from frame 170 to 206 repeats its press every 0.1 s: the blow it started
# runs on through the repeats instead of starting again with each.
heavy=$(grep -c "^skill [0-9]* char_hero 0x1436851A player_attack_heavy_1$" combat.txt)
[ "$heavy" = 1 ] || fail "the held heavy key started its blow $heavy times: $(grep 'char_hero' combat.txt)"
# The heavy key held in the combo window charges; letting it go before the time-out releases.
grep -q "^skill [0-9]* char_hero player_attack_charged player_attack_charged$" combat.txt ||
  fail "the second heavy attack started no charged attack: $(grep 'char_hero' combat.txt)"
grep -q "^skill [0-9]* char_hero player_attack_charged_release " combat.txt ||
  fail "letting the heavy key go released no charged blow: $(grep 'char_hero' combat.txt)"
[ "$(printf '%s\n' "$output" | grep -c "event 0xE95B9236 on key_demo_generator")" = 2 ] ||
  fail "the interact key did not start the generator's hold twice"
[ "$(printf '%s\n' "$output" | grep -c "event 0x4142E4C2 on key_demo_generator")" = 2 ] ||
  fail "the generator's hold was not let go of by the tap and again by the filled hold"
expect_once "event 0xADE28624 on key_demo_generator" "the held interact key did not fill the generator once"
# The filled generator gives the last of the eleven collection items: the collection milestone
# is raised on the player, whose reward the level gives on it.
expect_once "The player picks up 11 items at 'key_demo_generator'" "the filled generator gave not its items"
expect_once "The player picks up 1 items at 'char_hero'" "owning the whole collection raised no milestone"
# The aimed zone: its indicator's frame (child 0) fades in and its label names the gear piece.
shown() { grep -c "^$1 " "$2"; }
[ "$(shown "marker_indicators/marker_indicator_[0-7]" helmet.txt)" = 6 ] ||
  fail "the armoured guard's six zones show $(shown "marker_indicators/marker_indicator_[0-7]" helmet.txt) indicators"
[ "$(shown "marker_bracket/marker_bracket_[0-3]" helmet.txt)" = 4 ] || fail "the locked guard's marker shows no bracket"
grep -q '^marker_indicator_0/marker_indicator_0_name name "Helmet" ' helmet.txt ||
  fail "the stick pushed up named no helmet: $(grep marker_indicator helmet.txt)"
grep -q '^marker_secondary_anchor/marker_secondary ' helmet.txt || fail "no secondary marker stands on the aimed helmet"
grep -q '^marker_indicator_6/marker_indicator_6_name name "Left greave" ' greave.txt ||
  fail "the stick pulled down named no greave: $(grep marker_indicator greave.txt)"
grep -q '"Helmet"' greave.txt && fail "the helmet's name stayed with the greave aimed at"
alpha() { awk -v s="$1" '$1 == s { print $NF }' "$2"; }
awk -v a="$(alpha marker_indicator_0/marker_indicator_0_target greave.txt)" -v b="$(alpha marker_indicator_6/marker_indicator_6_target greave.txt)" \
  'BEGIN { exit !(b == 1 && (a == "" || a < 0.5)) }' || fail "the greave's indicator did not take over from the helmet's: $(grep _target greave.txt)"
# The aimed zone's limb glows for a moment on the guard's body, in the glow of a piece that drops
# its armour: the helmet's on the head alone as it is aimed at, the greave's on its leg alone.
glowing() { awk -v frame="$1" '$1 == "glow" && $2 == frame && $3 == "char_demo_armoured" { printf "%s %s %s %s ", $4, $5, $6, $7 }' pick.txt; }
[ -z "$(glowing 350)" ] || fail "the guard glows before a zone is aimed at: $(glowing 350)"
[ "$(glowing 363)" = "head 1.00 0.71 0.25 " ] || fail "the aimed helmet glows as '$(glowing 363)', not on the guard's head alone"
[ "$(glowing 393)" = "thigh_r 1.00 0.71 0.25 calf_r 1.00 0.71 0.25 foot_r 1.00 0.71 0.25 " ] ||
  fail "the aimed greave glows as '$(glowing 393)', not on the guard's leg alone"
expect_absent "\[[0-9]\]: .*[Ee]rror" "the drone's keys logged an error"
exit 0
