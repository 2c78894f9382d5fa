#!/bin/sh
# Runs the game headless in the game mode "UIDemo" for 1130 frames at 160 x 90 with the input
# script that takes the drone case over, picks up three drone modules there, equips them into
# keyboard drone slots 2 to 4 from their banners and uses each: the run exits 0, logs no error
# and draws no UI image it lacks; the combat report shows the player's drone fire the shot
# module's skill, the hover module's skill from its case, and the beam module's first skill on
# the trigger, at least one repeat shot and its finish skill once after the cancel; at frame
# 860 slot 1's wheel shows the four modules the player holds, names the slot's basic module and
# counts the drone's ammunition (20 picked up, two shots used). Then the character menu's gear
# page equips the EMP grenade on the drone: the drone throws it once at the thrower, and the
# second press sets it off with the weak detonation once. The drone is drawn where it is: the
# picture just after the shot's key (frame 425) shows it, the picking pass finding the drone at its
# drawn centre; the shot and the beam's repeat shots strike the thrower and take some of its
# health. The drone is seen as itself beside the player as its shot strikes: out of its case it
# hovers at the module's offset by his shoulder, and the picture of that frame differs from the
# same run's with the drone hidden (--hide-object) in pixels that lie apart from the player's
# drawn box. The run plays alike at 640 x 360.
# Runs in a temporary copy of data/.
# Usage: VTShippedItemsDroneModulesRun.sh <vantrel> <drone modules input script> <VTPictureSilhouette>
set -u
log_context="drone\|notification\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --gamemode UIDemo --frames 1130 --size 160x90 --input-script "$2" \
  --combat-report combat.txt --shape-report-at 860:wheel_open.txt --shape-report drone_shapes.txt \
  --pick-report drone_picks.txt --screenshot-at 425:drone_out.png 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_absent "\[3\]: " "the run logged an error"
# Each module's wheel entry shows its small icon, and its change notice the modules' background.
expect_absent "The UI image .* is missing" "the run drew a UI image it lacks"
expect_once "The player's drone is handed over to char_hero$" "the drone case did not hand the drone over once"
# The report's skill lines: skill <frame> <actor> <asked name> <skill>.
drone_skills=$(grep "^skill [0-9]* char_drone_player " combat.txt | cut -d' ' -f5)
count() { printf '%s\n' "$drone_skills" | grep -c "^$1$"; }
[ "$(count drone_demo_shot)" -eq 1 ] || fail "the drone did not fire the shot module once"
[ "$(count drone_demo_hover)" -eq 1 ] || fail "the drone did not fire the hover module once"
[ "$(count drone_demo_beam_start)" -eq 1 ] || fail "the trigger did not start the beam once"
[ "$(count drone_demo_beam_loop)" -ge 1 ] || fail "the beam fired no repeat shot"
[ "$(count drone_demo_beam_end)" -eq 1 ] || fail "the cancel did not end the beam with its finish skill once"
# The burst's order: the first skill, the repeat shots, then the finish.
[ "$(printf '%s\n' "$drone_skills" | grep "^drone_demo_beam" | head -n 1)" = drone_demo_beam_start ] ||
  fail "the beam's burst did not begin with its first skill"
[ "$(printf '%s\n' "$drone_skills" | grep "^drone_demo_beam" | tail -n 1)" = drone_demo_beam_end ] ||
  fail "the beam's burst did not end with its finish skill"
# The grenade equipped in the menu: thrown once and set off once by the trigger, after the throw
# (the drone holds a grenade to set off only once it has stuck to the thrower; the strong
# detonation needs a world state the demo never reaches).
[ "$(count drone_demo_emp_grenade)" -eq 1 ] || fail "the drone did not throw the grenade equipped in the menu once"
[ "$(count drone_player_attack_emp_grenade_damage_low)" -eq 1 ] || fail "the trigger did not set the grenade off once"
[ "$(count drone_player_attack_emp_grenade_damage_high)" -eq 0 ] || fail "the grenade went off with the strong detonation"
[ "$(printf '%s\n' "$drone_skills" | tail -n 2 | tr '\n' ' ')" = "drone_demo_emp_grenade drone_player_attack_emp_grenade_damage_low " ] ||
  fail "the grenade did not go off after its throw"
# "frame <N> <object> <u> <v> <hit|miss> <picked object> <depth>": the picking pass sees the
# drone at its drawn centre.
grep -q "^frame 425 char_drone_player [0-9.]* [0-9.]* hit char_drone_player " drone_picks.txt ||
  fail "the drone is not drawn where it is: $(grep 'char_drone_player' drone_picks.txt)"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health change> ...": the shot and a repeat
# shot of the beam strike the thrower.
for skill in drone_demo_shot drone_demo_beam_loop; do
  awk -v skill="$skill" '$1 == "hit" && $3 == "char_drone_player" && $4 == "demo_enemy" && $5 == skill && $6 == "hit" &&
    $7 < 0 { found = 1 } END { exit !found }' combat.txt || fail "the drone's $skill struck nothing: $(grep '^hit' combat.txt)"
done
# The report's lines begin with the parent and the shape's name, then its logical name and its text.
for entry in 00 01 02 03; do
  grep -q "^hud_drone_wheel/hud_drone_wheel_entry_$entry " wheel_open.txt || fail "the open drone wheel lacks entry $entry"
done
grep -q "^hud_drone_wheel/hud_drone_wheel_entry_04 " wheel_open.txt && fail "the drone wheel shows more than the four modules"
grep -q '^hud_drone_wheel/hud_drone_wheel_label txt "Drone module: basic" ' wheel_open.txt ||
  fail "the open drone wheel does not name slot 1's basic module"
grep -q '^hud_drone_wheel_entry_0[0-3]/hud_drone_wheel_entry_0[0-3]_count - "18" ' wheel_open.txt ||
  fail "the drone wheel does not count the 18 shots of ammunition left"
# The frame the shot strikes in, played again to it with the drone and with the drone hidden:
# "<label>: <pixels> <left> <top> <right> <bottom>" of what the drone draws, against the player's
# drawn box ("box <frame> <object> <first column> <first row> <last column> <last row>").
struck=$(awk '$1 == "hit" && $3 == "char_drone_player" && $5 == "drone_demo_shot" { print $2; exit }' combat.txt)
[ -n "$struck" ] || fail "the drone's shot struck nothing"
for shown in shown hidden; do
  hide=
  [ "$shown" = shown ] || hide="--hide-object char_drone_player"
  # shellcheck disable=SC2086 # the option splits into its two words
  "$1" --headless --gamemode UIDemo --frames "$struck" --size 160x90 --input-script "$2" \
    --pick-report "strike_$shown.picks" --screenshot-at "$struck:strike_$shown.png" $hide >/dev/null 2>&1 ||
    fail "the run to the shot's frame $struck ($shown) failed"
done
drone=$("$3" difference strike_shown.png strike_hidden.png 12 drone | sed 's/^drone: //')
hero=$(awk -v f="$struck" '$1 == "box" && $2 == f && $3 == "char_hero" { print $4, $5, $6, $7; exit }' strike_shown.picks)
# The drone's box stands beside the player's, overlapping it by at most a fifth of its own area.
awk -v d="$drone" -v h="$hero" 'BEGIN { split(d, a, " "); split(h, b, " ")
  if (a[1] < 12 || b[4] == "") exit 1
  w = (a[4] < b[3] ? a[4] : b[3]) - (a[2] > b[1] ? a[2] : b[1]) + 1; t = (a[5] < b[4] ? a[5] : b[4]) - (a[3] > b[2] ? a[3] : b[2]) + 1
  overlap = (w > 0 && t > 0) ? w * t : 0
  exit !(overlap * 5 <= (a[4] - a[2] + 1) * (a[5] - a[3] + 1)) }' ||
  fail "the drone is not seen apart from the player as its shot strikes (frame $struck: the drone's pixels '$drone', the player's box '$hero')"
expect_alike drone_shapes.txt "$1" --headless --gamemode UIDemo --frames 1130 --input-script "$2" --combat-report combat.txt
exit 0
