#!/bin/sh
# Runs the game headless in the game mode "ScriptedWorld" for 540 frames at 160 x 90 with the
# input script in which the player takes the injector implant from the recovery case, puts it in
# and charges it, then sprints, jumps and tries to block without stamina: the run exits 0 without
# a failed assertion; the shape report of frame 430 shows the full-health reminder's text in the
# HUD's tutorial box (full health and energy, a charged injector, never an injection used), the
# one of frame 520 the refusal hint's text after the second refused block; the combat report
# shows the player leaving the ground in a jump after frame 400 and landing on the floor again,
# having risen above it on the way.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedRemindersRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|Notification\|tutorial"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode ScriptedWorld --frames 540 --input-script "$2" \
  --combat-report reminders_combat.txt --shape-report-at 430:reminder.txt --shape-report-at 520:refusal.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
expect_once "Notification: Injector implant$" "the recovery case's implant was not put in once"
expect_once "Notification: Injectable charged$" "the injector was not charged once"

# "<parent>/<name> <logical name> "<text>"": the tutorial box's text as each report saw it.
tutorial_text() {
  sed -n 's|^hud_panel_tutorial/hud_tutorial_txt_content - "\(.*\)"$|\1|p' "$1"
}
[ "$(tutorial_text reminder.txt)" = "Health and energy are full: charge an injection with the spare energy." ] ||
  fail "the full-health reminder is not shown: '$(tutorial_text reminder.txt)'"
[ "$(tutorial_text refusal.txt)" = "Out of stamina: hold back a moment until it has come back." ] ||
  fail "the refused blocks brought up no refusal hint: '$(tutorial_text refusal.txt)'"

# "airborne <frame> <actor> jump <height>" and "landed <frame> <actor> <highest> <height> <phase>".
[ -s reminders_combat.txt ] || fail "no combat report was written"
jump=$(awk '$1 == "airborne" && $3 == "char_hero" && $4 == "jump" && $2 > 400 { print $2, $5; exit }' reminders_combat.txt)
[ -n "$jump" ] || fail "the player did not jump: $(grep -v '^gear' reminders_combat.txt)"
set -- $jump
landing=$(awk -v after="$1" '$1 == "landed" && $3 == "char_hero" && $2 > after { print $4, $5; exit }' reminders_combat.txt)
[ -n "$landing" ] || fail "the jump of frame $1 never landed: $(grep -v '^gear' reminders_combat.txt)"
set -- "$2" $landing
awk -v start="$1" -v highest="$2" -v height="$3" 'BEGIN { exit !(highest > start + 50 && height == start) }' ||
  fail "the jump from $1 rose to $2 and came down at $3"
exit 0
