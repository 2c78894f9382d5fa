#!/bin/sh
# The log check of TesselRunInDataCopy.sh: a program test whose runs logged a call of a script
# function the scripts lack, or asked a level's tutorial sheet for a board it does not hold,
# fails, and names what was logged; a clean log leaves the program's own exit status.
# Each case runs a shell in a copy of a small data folder of its own, which appends its lines to
# the log copy the harness names, as the engine's log does.
# Usage: TesselRunInDataCopyLogTest.sh <TesselRunInDataCopy.sh>
set -u
harness=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tessel-log-check-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/data" && echo "x = 1" >"$work/data/settings.ini" || exit 1
failed=0

# case <expected status> <text the output must hold, or -> <program exit status> <log lines>
case_of() {
  expected=$1 named=$2 exit_with=$3 lines=$4
  output=$(LINES_TO_LOG="$lines" EXIT_WITH="$exit_with" "$harness" "$work/data" sh -c \
    '[ -f settings.ini ] || exit 9; [ -z "$LINES_TO_LOG" ] || printf "%s\n" "$LINES_TO_LOG" >>"$TESSEL_LOG_COPY"; exit "$EXIT_WITH"' 2>&1)
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "log '$lines', program status $exit_with: the test ended with $status, not $expected: $output"
    failed=1
  elif [ "$named" != "-" ] && ! printf '%s\n' "$output" | grep -qF "$named"; then
    echo "log '$lines': the output does not name '$named': $output"
    failed=1
  fi
}

case_of 0 - 0 ""
case_of 0 - 0 "Tutorial sheet of 'city_center' with 2 boards"
case_of 3 - 3 ""
case_of 1 "0x5D3A20F9" 0 "Script function '0x5D3A20F9' failed: Function not defined in the namespace"
case_of 1 "No tutorial board 'ID_CIT_HINT_TUTORIAL_03_MK' to attach" 0 \
  "12:00:01 VTTutorialBoards.cpp attachBoard: No tutorial board 'ID_CIT_HINT_TUTORIAL_03_MK' to attach"
# A run that failed already keeps its own status.
case_of 4 - 4 "No tutorial board 'X' to attach"
[ -z "$(ls -A "$work/data" | grep -v '^settings.ini$')" ] || { echo "the harness wrote into the data it copies"; failed=1; }
exit "$failed"
