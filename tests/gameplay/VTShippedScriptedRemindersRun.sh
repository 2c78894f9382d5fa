#!/bin/sh
# Runs the game headless in the game mode "ScriptedWorld" for 850 frames at 160 x 90 with the
# input script in which the player takes the injector implant from the recovery case, puts it in
# and charges it, then sprints, jumps, asks for the inventory in the air and tries to block
# without stamina, skips the refusal hint, is put back at his last safe point, rides the open exo
# line's cable up and falls from its end, and uses the injection: the run exits 0 without
# a failed assertion; the shape report of frame 430 shows the full-health reminder's text in the
# HUD's tutorial box (full health and energy, a charged injector, never an injection used), the
# one of frame 520 the refusal hint's text after the second refused block; the inventory asked
# for in the air is refused with its message, once; the combat report
# shows the player's jump from the ground rising above the platform ahead and coming down on it,
# and the fall off its edge to the ground; the platform (a solid box standing for a level object)
# hears the player arrive on it (the floor under him, "EventPlayerOnFloor"), which marks its quest
# item done: the engine's game-info text "Platform reached" stands on its sheet (frame 520) and
# its sound plays, once, as the level's action gives it its flag word 2; after the refusal hint
# the player's jump from the ground catches the cable, and the fall from its end lands hurt; five
# seconds after the hint's text went, the shape report of frame 826 shows the injectable
# reminder's text (less than full health, full energy, a charged injection never used), and the
# one of frame 848, after the injection, shows the tutorial box gone. The run plays alike at
# 640 x 360.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedRemindersRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|Notification\|tutorial"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode ScriptedWorld --frames 850 --input-script "$2" \
  --combat-report reminders_combat.txt --shape-report-at 430:reminder.txt --shape-report-at 520:refusal.txt \
  --shape-report-at 826:injectable.txt --shape-report-at 848:answered.txt --shape-report reminders_shapes.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_once "Notification: Injector implant$" "the recovery case's implant was not put in once"
expect_once "Notification: Injectable charged$" "the injector was not charged once"
expect_once "Notification: Not possible now$" "the inventory asked for in the air was not refused once with its message"

# "<parent>/<name> <logical name> "<text>"": the tutorial box's text as each report saw it.
tutorial_text() {
  sed -n 's|^hud_panel_tutorial/hud_tutorial_txt_content - "\(.*\)" .*$|\1|p' "$1"
}
[ "$(tutorial_text reminder.txt)" = "Health and energy are full: charge an injection with the spare energy." ] ||
  fail "the full-health reminder is not shown: '$(tutorial_text reminder.txt)'"
[ "$(tutorial_text refusal.txt)" = "Out of stamina: hold back a moment until it has come back." ] ||
  fail "the refused blocks brought up no refusal hint: '$(tutorial_text refusal.txt)'"
[ "$(tutorial_text injectable.txt)" = "You are hurt: use an injection from your quick slot to heal." ] ||
  fail "the hurt player with a charged injection was not reminded of it: '$(tutorial_text injectable.txt)'"
! grep -q "^hud_panel_tutorial/" answered.txt ||
  fail "the injection used left its reminder shown: $(grep "^hud_panel_tutorial/" answered.txt | head -n 3)"

# "airborne <frame> <actor> jump|fall <height>" and "landed <frame> <actor> <highest> <height>
# <phase>": the jump from the ground rises and comes down on the platform ahead (60 high); the
# run goes on off its edge, and the player falls to the ground.
[ -s reminders_combat.txt ] || fail "no combat report was written"
flights=$(awk '($1 == "airborne" || $1 == "landed") && $3 == "char_hero" && $2 > 401 && $2 <= 521' reminders_combat.txt)
jumped=$(printf '%s\n' "$flights" | awk '$1 == "airborne" && $4 == "jump" && $5 == "0.0" { n++ } END { print n + 0 }')
[ "$jumped" -eq 1 ] || fail "the player did not jump from the ground once: $flights"
[ "$(printf '%s\n' "$flights" | awk '{ printf "%s %s%s", $1, ($1 == "airborne" ? $4 " " $5 : $5), (NR % 4 ? "; " : "") }')" = \
  "airborne jump 0.0; landed 60.0; airborne fall 60.0; landed 0.0" ] ||
  fail "the jump and the fall off the platform did not follow each other: $flights"
printf '%s\n' "$flights" | awk 'NR == 2 { exit !($4 > 100) }' || fail "the jump did not rise above the platform: $flights"
# The platform hears the player stand on it; its quest item's game-info text shows with its sound
# ("ui-sound <frame> <sound>", 0x43D00DB4 for a quest update the action flags 2).
expect_once "event EventPlayerOnFloor on scripted_world_platform$" "the platform did not hear the player arrive on it once"
expect_once "Quest 'scripted_world_course': checklist item 'PlatformReached' done$" "the platform's quest item was not marked once"
grep -q '^game_info_panel/game_info_text - "Platform reached" ' refusal.txt ||
  fail "the game-info text of the platform's quest item is not on screen: $(grep game_info refusal.txt)"
[ "$(awk '$1 == "ui-sound" && $3 == "0x43D00DB4"' reminders_combat.txt | wc -l)" -eq 1 ] ||
  fail "the game-info text's sound did not play once: $(grep '^ui-sound' reminders_combat.txt)"
# Back at the safe point, the jump from the ground catches the cable, which takes the player to
# its end 910 high; the fall from there lands hurt.
ride=$(awk '($1 == "airborne" || $1 == "landed") && $3 == "char_hero" && $2 > 521' reminders_combat.txt)
[ "$(printf '%s\n' "$ride" | awk '{ printf "%s %s%s", $1, ($1 == "airborne" ? $4 " " $5 : $5), (NR % 3 ? "; " : "") }')" = \
  "airborne jump 0.0; airborne fall 910.0; landed 0.0" ] ||
  fail "the jump after the return did not ride the cable up and fall from its end: $ride"
printf '%s\n' "$ride" | awk '$1 == "landed" { exit !($7 > 0 && $7 < 1) }' || fail "the fall from the cable did not hurt the player: $ride"
expect_alike reminders_shapes.txt "$1" --headless --gamemode ScriptedWorld --frames 850 --input-script "$2" \
  --combat-report reminders_combat.txt
exit 0
