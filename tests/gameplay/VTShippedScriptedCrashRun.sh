#!/bin/sh
# Runs the game headless in the game mode "ScriptedCrash" for 194 frames at 160 x 90 with the
# input script that flies the player down into the crash level and plays its opening: the run
# exits 0 without a failed assertion; the flight's exit goes through the loading level, which the
# flight switched off as it started and its exit switches on again; the first look cuts the start
# delay, whose end brings up the radio's line by frame 94 (the full delay would end after frame
# 131, and no line shows at frame 74); the player, pushed forward from frame 54, stays down
# through the delay and until his stand-up animation is two-thirds through, so that the hatch's
# hold tried at frame 144 (where a player free from the start of the stand-up would stand at the
# hatch) opens nothing, and the one at the hatch at frame 174 opens the level's interaction
# window, which letting go inside it closes, in the shape reports. On his walk the level's trigger
# volumes, in the pick report, ask for a lock on the rogue process before the crash, which is
# refused, mark the crash done at the wreck, and ask for the same lock again, which is taken, in
# the combat report, with the crash level's lock-on view shown and the camera asked to the
# gameplay data's pitch (25 degrees) in the pick report; the unlock request's volume lets it go
# again with the view hidden. The menu's key (the pad's back button) at frame 120 is refused: the combat report has the
# denied sound and the log the refusal's notice. At 640 x 360 the run plays alike: the same shapes at its end, outcome and combat
# report.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedCrashRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|Conversation\|Quest\|game state"
. "$(dirname "$0")/../support/VTRunChecks.sh"
output=$("$1" --headless --size 160x90 --gamemode ScriptedCrash --frames 194 --input-script "$2" \
  --combat-report crash_combat.txt --pick-report crash_picks.txt --screenshot-at 143:locked.png \
  --shape-report-at 74:delayed.txt --shape-report-at 94:radio.txt --shape-report-at 143:locked.txt \
  --shape-report-at 146:walking.txt --shape-report-at 155:released.txt --shape-report-at 179:window.txt \
  --shape-report crash_end.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
expect_no_assertion
report() {
  fail "$1: $(cat crash_combat.txt)"
}

# The flight's exit behind the loading screen: the loading state comes in once.
expect_once "Pushing game state 'LevelLoading'" "the flight's exit did not go through the loading level once"

# The walk's volumes: "trigger <N> <volume> <event> <frame fired> <player> <x> <y> <z>", in the
# order the player meets them, each once.
fired() {
  awk -v name="$1" '$1 == "trigger" && $2 == 194 && $3 == name && $6 == "char_hero" { print $5 }' crash_picks.txt
}
early=$(fired crash_level_lock_too_early) crash=$(fired crash_level_wreck_reached)
again=$(fired crash_level_lock_on_rogue) released=$(fired crash_level_rogue_released)
for frame in "$early" "$crash" "$again" "$released"; do
  [ "$(printf '%s\n' "$frame" | grep -c .)" -eq 1 ] || fail "the walk did not enter each of the level's volumes once: $(grep '^trigger' crash_picks.txt)"
done
[ "$early" -lt "$crash" ] && [ "$crash" -lt "$again" ] && [ "$again" -lt 143 ] && [ "$released" -gt 143 ] && [ "$released" -lt 155 ] ||
  fail "the walk did not meet the lock, the wreck, the lock again and the release in order around the reports: $(grep '^trigger' crash_picks.txt)"
# The lock before and after the crash: "track <frame> <actor> <object>" once, after the crash.
expect_once "Quest '0x27B0EB52': checklist item 'CrashHappened' done" "the wreck's volume did not mark the crash done"
locks=$(awk '$1 == "track" && $3 == "char_hero" && $4 == "target_lock" { print $2 }' crash_combat.txt)
[ "$(printf '%s\n' "$locks" | grep -c .)" -eq 1 ] || report "the rogue process was not locked once"
[ "$locks" -ge "$crash" ] || report "the rogue process was locked before the crash"
view="^sheet_intro/intro_lock_view "
grep -q "$view" locked.txt || fail "the lock after the crash did not show the lock-on view"
grep -q "$view" released.txt && fail "letting the lock go did not hide the lock-on view"
# "camera <frame> <camera> pitch <degrees> desired <degrees>": the lock's camera asks for the
# gameplay data's pitch on the plane.
desired=$(awk '$1 == "camera" && $2 == 143 { print $7 }' crash_picks.txt)
[ "$desired" = "25.000" ] || fail "the locked camera asks for the pitch '$desired', not the data's 25: $(cat crash_picks.txt)"

# The start delay, cut by the first look: the radio's line shows at frame 94, not at frame 74.
radio="^talk_entry_0/text_subtitle_text .*Pilot, do you read?"
expect_once "Conversation '0xDD2756E7' started" "the start delay's end did not start the radio conversation once"
grep -q "$radio" delayed.txt && fail "the radio spoke before the start delay ran out"
grep -q "$radio" radio.txt || fail "the first look did not cut the start delay: no radio line at frame 94"

# The menu's key in the crash level is refused: "ui-sound <frame> <sound>" of the denied sound at
# the press, its notice, and no menu.
awk '$1 == "ui-sound" && $2 >= 120 && $2 <= 122 && $3 == "0xC152C7A5" { found = 1 } END { exit !found }' crash_combat.txt ||
  report "the menu's key in the crash level did not play the denied sound"
expect_once "Notification: Not possible now" "the menu's key in the crash level did not show its refusal once"
expect_absent "Pushing game state 'NextUI'" "the menu opened in the crash level"

# The stand-up and the walk to the hatch: its hold opens the window only once he is there, and
# letting go inside the window closes it.
window="^sheet_intro/intro_hatch_window "
grep -q "$window" walking.txt && fail "the hatch's window opened before the player stood up and walked to it"
grep -q "$window" window.txt || fail "starting the hatch's hold at the hatch did not open its window"
grep -q "$window" crash_end.txt && fail "letting go inside the window did not close it"
expect_shown_texts radio.txt crash_end.txt
# The pick report's camera lines come with the pictures, which the second run does not take; the
# radio's line reads on the second run's picture of its frame.
expect_alike crash_end.txt "$1" --headless --gamemode ScriptedCrash --frames 194 --input-script "$2" \
  --combat-report crash_combat.txt --legible-at 94
exit 0
