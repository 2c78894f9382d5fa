#!/bin/sh
# Runs the game headless in the game mode "KeyDriven" for 700 frames at 160 x 90 with the input
# script that prints the player's position, walks, prints it again, locks the enemy in view and
# walks as long again with the block key held, then fights the close-combat level's two enemies:
# the run exits 0, logs the state's activation, two different positions for the free walk and no
# more than a step between the two around the blocked walk (the held block pose keeps the player
# in place), writes a PNG and a shape report that lists the enemy marker's sheet. Its combat
# report shows that the lock key locks the striker (never the player's inventory double, which
# nothing strikes either), the block the held key starts and the parry the walk key held with it
# asks for, the mouse button's light attack striking the striker, and two backstabs of the sentry
# from behind with the cool-down between them (an attack in the cool-down is a plain one), and
# the striker's slash striking the player. Runs in a temporary copy of data/; the walk's script
# and the fight's make one input script, which plays alike at 640 x 360: the same shapes at its
# end, outcome and combat report.
# Usage: VTKeyDrivenRun.sh <vantrel> <walk input script> <fight input script>
set -u
log_context="MainGameState\|Player Position\|error"
. "$(dirname "$0")/../support/VTRunChecks.sh"
cat "$2" "$3" > key_driven_run.input || exit 1
run_program "$1" --headless --size 160x90 --gamemode KeyDriven --frames 700 --input-script key_driven_run.input --screenshot key_driven.png \
  --shape-report key_driven_shapes.txt --combat-report key_driven_combat.txt
printf '%s\n' "$output" | grep -q "MainGameState activated: Frameindex: " || fail "the log lacks the activation of \"Main\""
positions=$(printf '%s\n' "$output" | grep -o "Player Position: ([^)]*)" | sort -u | wc -l)
[ "$positions" -ge 2 ] || fail "the position key printed $positions different positions, not two"
# The four presses of the position key, in order (each press prints its line once in the log):
# the walk between the first two moves the player, the blocked one between the last two not.
printed=$(printf '%s\n' "$output" | grep "onEventKeyPressed.*Player Position: (" | sed 's/.*Player Position: (\([^)]*\)).*/\1/' | tr -d ',')
[ "$(printf '%s\n' "$printed" | wc -l)" -eq 4 ] || fail "the position key printed $(printf '%s\n' "$printed" | wc -l) positions, not four"
distance() { printf '%s\n' "$printed" | awk -v a="$1" -v b="$2" 'NR == a { x = $1; y = $2; z = $3 } NR == b { printf "%d", sqrt(($1 - x) ^ 2 + ($2 - y) ^ 2 + ($3 - z) ^ 2) }'; }
walked=$(distance 1 2)
blocked=$(distance 3 4)
[ "$walked" -ge 100 ] || fail "the free walk moved the player $walked units, not 100 or more"
[ "$blocked" -le 20 ] || fail "with the block key held the walk moved the player $blocked units, more than 20"
if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
  fail "the run hit a failed assertion"
fi
if [ "$(head -c 4 key_driven.png 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
  echo "no PNG screenshot was written"
  exit 1
fi
if ! grep -q "sheet_enemy_marker" key_driven_shapes.txt; then
  head -n 40 key_driven_shapes.txt
  echo "the shape report lacks the enemy marker of the locked enemy"
  exit 1
fi
# The held block key starts the block ("evade_block", the hero's blocking skill) and the walk
# back held with it the downward parry.
starts() { grep -c "^skill [0-9]* char_hero $1 $2\$" key_driven_combat.txt; }
[ "$(starts evade_block player_block)" -ge 1 ] || fail "the combat report lacks the player's block: $(cat key_driven_combat.txt)"
[ "$(starts parry_down player_block_parry_high)" -ge 1 ] || fail "the combat report lacks the player's parry: $(cat key_driven_combat.txt)"
# The lock key's first lock takes the striker, the enemy in view; the inventory double that
# stands at the player's place is neither tracked nor struck.
# The report counts frames as the script does: the lock key pressed at frame 130 locks in frame
# 130, the mouse button pressed at 200 starts its attack in frame 200.
grep -q "^track 130 char_hero key_demo_striker\$" key_driven_combat.txt ||
  fail "the lock key at frame 130 locked in another frame: $(grep '^track' key_driven_combat.txt)"
grep -q "^skill 200 char_hero 0xDEA407CB " key_driven_combat.txt ||
  fail "the mouse button at frame 200 started its attack in another frame: $(grep '^skill [0-9]* char_hero' key_driven_combat.txt)"
first_lock=$(grep -m 1 "^track [0-9]* char_hero " key_driven_combat.txt | cut -d ' ' -f 4)
[ "$first_lock" = key_demo_striker ] || fail "the lock key locked \"$first_lock\", not the striker: $(cat key_driven_combat.txt)"
if grep -q "^track [0-9]* [^ ]* char_hero_inventory\$\|^hit [0-9]* [^ ]* char_hero_inventory " key_driven_combat.txt; then
  fail "the player's inventory double was locked or struck: $(grep char_hero_inventory key_driven_combat.txt)"
fi
# The mouse button's horizontal attack starts the light attack, which strikes the striker.
[ "$(starts 0xDEA407CB player_attack_light_1)" -ge 1 ] || fail "the mouse button started no light attack: $(cat key_driven_combat.txt)"
grep -q "^hit [0-9]* char_hero key_demo_striker player_attack_light_1 hit " key_driven_combat.txt ||
  fail "the light attack did not strike the striker: $(cat key_driven_combat.txt)"
# Two backstabs of the sentry, each striking it, the second once the cool-down (4 s, 240 frames)
# is over; the attack between them is a plain one.
stabs=$(grep "^skill [0-9]* char_hero attack_backstab backstab\$" key_driven_combat.txt | cut -d ' ' -f 2)
[ "$(printf '%s\n' "$stabs" | grep -c .)" -eq 2 ] || fail "the combat report has $(printf '%s\n' "$stabs" | grep -c .) backstabs, not two: $(cat key_driven_combat.txt)"
first_stab=$(printf '%s\n' "$stabs" | head -n 1)
second_stab=$(printf '%s\n' "$stabs" | tail -n 1)
[ $((second_stab - first_stab)) -ge 240 ] || fail "the second backstab came $((second_stab - first_stab)) frames after the first, inside the cool-down"
[ "$(grep -c "^hit [0-9]* char_hero key_demo_sentry backstab backstab " key_driven_combat.txt)" -eq 2 ] ||
  fail "the backstabs did not both strike the sentry: $(cat key_driven_combat.txt)"
between=$(awk -v a="$first_stab" -v b="$second_stab" '$1 == "skill" && $3 == "char_hero" && $2 > a && $2 < b && $4 == "0xDEA407CB"' key_driven_combat.txt | wc -l)
[ "$between" -ge 1 ] || fail "the attack in the cool-down started no light attack: $(cat key_driven_combat.txt)"
# The striker's slash strikes the player: the action-driven state under "Main" shields it from
# nothing.
grep -q "^hit [0-9]* key_demo_striker char_hero arena_slash hit " key_driven_combat.txt ||
  fail "no slash of the striker struck the player: $(cat key_driven_combat.txt)"
# Every text the run showed is in the string tables.
expect_shown_texts key_driven_shapes.txt
expect_alike key_driven_shapes.txt "$1" --headless --gamemode KeyDriven --frames 700 --input-script key_driven_run.input \
  --combat-report key_driven_combat.txt
exit 0
