#!/bin/sh
# Runs the game headless in the game mode "EventRules" for 120 frames at 160 x 90 with the input
# script in which the level's enemy asks for a time dilation given as text (the gameplay clock at
# 0.3 for 5 s, until its event "EventDilationOver"), the event arrives, and the terminal then asks
# for its own dilation (0.5 for 1 s): the run exits 0 without a failed assertion, every event
# reaches a rule, the enemy's dilation slows the clock to 0.3, and once its event has put the
# clock back to full speed the terminal's slows it to 0.5. A second run of the script without the
# event keeps the enemy's dilation running: the terminal's, faster and of another sender, is
# refused. The script plays alike at 640 x 360.
# Runs in a temporary copy of data/.
# Usage: VTShippedScriptedTimeDilationUntilEventRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
enemy="Time dilation: the gameplay clock runs at 0.3 for 5 s"
terminal="Time dilation: the gameplay clock runs at 0.5 for 1 s"
play() {
  output=$("$1" --headless --size 160x90 --frames 120 --gamemode EventRules --input-script "$2" --shape-report dilation.shapes 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "vantrel exited with $status"
    exit 1
  fi
  if printf '%s\n' "$output" | grep -q "ASSERTION FAILED\|not handled yet\|Input script frame .*: no object"; then
    printf '%s\n' "$output" | grep "ASSERTION FAILED\|not handled yet\|Input script frame" | head -n 10
    echo "the run hit a failed assertion or an event that reached no rule or object"
    exit 1
  fi
}
fail() {
  printf '%s\n' "$output" | grep -i "dilation\|error" | tail -n 20
  echo "$1"
  exit 1
}
play "$1" "$2"
printf '%s\n' "$output" | grep -q "$enemy" || fail "the enemy's dilation did not slow the gameplay clock to 0.3"
after=$(printf '%s\n' "$output" | sed -n "/$enemy/,\$p")
printf '%s\n' "$after" | grep -q "event EventDilationOver on rules_enemy" || fail "the enemy's event did not come after its dilation"
printf '%s\n' "$after" | sed -n '/event EventDilationOver on rules_enemy/,$p' | grep -q "$terminal" ||
  fail "after the enemy's event the terminal's dilation did not slow the clock to 0.5"
expect_alike dilation.shapes "$1" --headless --frames 120 --gamemode EventRules --input-script "$2"
grep -v "EventDilationOver rules_enemy$" "$2" > dilation_without_event.input
play "$1" dilation_without_event.input
printf '%s\n' "$output" | grep -q "$enemy" || fail "without the event the enemy's dilation did not start"
if printf '%s\n' "$output" | grep -q "$terminal"; then
  fail "the terminal's faster dilation took over the enemy's running one"
fi
exit 0
