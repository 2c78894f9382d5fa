#!/bin/sh
# Runs the game headless in the game mode "EventRules" for 70 frames at 160 x 90 with the input
# script in which the player walks forward and to his left and rolls on after he lets go of every
# key: on the roll the level's volumes, in the pick report, let its enemy ask for a time dilation
# given as text (the gameplay clock at 0.3 for 5 s, until its event "EventDilationOver"), then
# raise that event, and then let the terminal ask for its own dilation (0.5 for 1 s): the run exits
# 0 without a failed assertion, every event reaches a rule, the enemy's dilation slows the clock
# to 0.3, and once its event has put the clock back to full speed the terminal's slows it to 0.5.
# A second run of the script without the W key walks and rolls to the left only, through the
# enemy's and the terminal's volumes but beside the one of the enemy's event: the enemy's
# dilation keeps running, and the terminal's, faster and of another sender, is refused. The
# script plays alike at 640 x 360.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedTimeDilationUntilEventRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
enemy="Time dilation: the gameplay clock runs at 0.3 for 5 s"
terminal="Time dilation: the gameplay clock runs at 0.5 for 1 s"
play() {
  run_program "$1" --headless --size 160x90 --frames 70 --gamemode EventRules --input-script "$2" --shape-report dilation.shapes \
    --pick-report dilation.picks
  if printf '%s\n' "$output" | grep -q "ASSERTION FAILED\|not handled yet\|trigger volume .* names no object"; then
    printf '%s\n' "$output" | grep "ASSERTION FAILED\|not handled yet\|trigger volume" | head -n 10
    echo "the run hit a failed assertion or an event that reached no rule or object"
    exit 1
  fi
}
fail() {
  printf '%s\n' "$output" | grep -i "dilation\|error" | tail -n 20
  grep "^trigger" dilation.picks
  echo "$1"
  exit 1
}
# entered <volume>: the pick report's "trigger <N> <volume> <event> <frame fired> <player> ..."
# line of the volume at the run's end.
entered() {
  awk -v name="$1" '$1 == "trigger" && $2 == 70 && $3 == name && $6 == "char_hero" { found = 1 } END { exit !found }' dilation.picks
}
play "$1" "$2"
printf '%s\n' "$output" | grep -q "$enemy" || fail "the enemy's dilation did not slow the gameplay clock to 0.3"
after=$(printf '%s\n' "$output" | sed -n "/$enemy/,\$p")
printf '%s\n' "$after" | grep -q "event EventDilationOver on rules_enemy" || fail "the enemy's event did not come after its dilation"
printf '%s\n' "$after" | sed -n '/event EventDilationOver on rules_enemy/,$p' | grep -q "$terminal" ||
  fail "after the enemy's event the terminal's dilation did not slow the clock to 0.5"
expect_alike dilation.shapes "$1" --headless --frames 70 --gamemode EventRules --input-script "$2"
grep -v " key_w " "$2" > dilation_without_event.input
play "$1" dilation_without_event.input
printf '%s\n' "$output" | grep -q "$enemy" || fail "without the event the enemy's dilation did not start"
entered rules_terminal_slow_motion || fail "the roll to the left did not reach the terminal's volume"
entered rules_enemy_dilation_over && fail "the roll to the left passed the volume of the enemy's event"
if printf '%s\n' "$output" | grep -q "$terminal"; then
  fail "the terminal's faster dilation took over the enemy's running one"
fi
exit 0
