#!/bin/sh
# arenas_block_walk.input in the game mode "Arenas", headless at 160 x 90 for 480 frames: the
# player amid every family, boss and drone locks the nearest enemy, swings at it three times,
# holds the block key and then walks away across the arena. The combat report shows:
# - the lock (track 100, the frame of the key) and every swing under it ending in a hit or a miss
#   with its reason: struck all the while, the player's swings are cut short by the blows'
#   reactions before their own blow, and the report says so (miss ... cut-short);
# - holding the block key starts only what the key-driven state's block key gives: its block
#   (the off-hand skill at rest, 0x79C179DF) or, within a second of a hit reaction, the attack
#   follow-up 0x8622C3A3, from the press and from the press the state buffered and replays;
# - the ring follows the walk: no actor finds the player out of its reach (TargetUnreachable),
#   and after the walk the enemies strike him again from close by.
# At 640 x 360 the run plays alike: the same shapes, outcome and combat report.
# Runs in a temporary copy of data/.
# Usage: VTShippedFightArenasRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="ASSERTION\|error"
run_program "$1" --headless --gamemode Arenas --size 160x90 --frames 480 --input-script "$2" --combat-report arenas_combat.txt \
  --shape-report arenas_shapes.txt
expect_no_assertion
[ -s arenas_combat.txt ] || fail "no combat report was written"
report() { fail "$1: $(grep ' char_hero ' arenas_combat.txt | grep -v '^hit [0-9]* arena\|^part\|^sound' | head -n 40)"; }
# "track <frame> <actor> <object>": the lock key at 100.
locked=$(awk '$1 == "track" && $2 == 100 && $3 == "char_hero" { print $4; exit }' arenas_combat.txt)
[ -n "$locked" ] || report "the lock key at frame 100 locked nothing in that frame"
# "skill <frame> <actor> <asked name> <skill>", "hit <frame> <attacker> <victim> <skill> ...",
# "miss <frame> <attacker> <target> <skill> <reason> ...": each swing of the player's ends in a
# hit or a miss of its skill before the next swing starts (or the run ends).
unended=$(awk '$3 != "char_hero" { next }
  $1 == "skill" && $5 ~ /^player_attack_/ { if (open != "") print open; open = $2 " " $5; skill = $5; next }
  ($1 == "hit" || $1 == "miss") && open != "" && $5 == skill { open = "" }
  END { if (open != "") print open }' arenas_combat.txt)
[ -z "$unended" ] || report "swings under the lock ended in neither a hit nor a miss: $(printf '%s' "$unended" | tr '\n' ';')"
grep -q "^miss [0-9]* char_hero $locked player_attack_[a-z_0-9]* cut-short " arenas_combat.txt ||
  report "no swing cut short by a blow's reaction was said to miss"
# The block key held from 200 to 260: only the block or the follow-up, and the press starts one.
others=$(awk '$1 == "skill" && $3 == "char_hero" && $2 >= 200 && $2 <= 260 && $4 != "0x8622C3A3" && $4 != "evade_block"' arenas_combat.txt)
[ -z "$others" ] || report "the held block key started other skills: $others"
grep -q "^skill 200 char_hero \(0x8622C3A3\|evade_block\) " arenas_combat.txt || report "the block key's press at 200 started nothing"
# The ring follows.
unreachable=$(grep -c "^state [0-9]* arena_[a-z_]* TargetUnreachable$" arenas_combat.txt)
[ "$unreachable" -eq 0 ] || report "the walk left $unreachable actors unable to reach the player"
near=$(awk '$1 == "hit" && $2 > 430 && $3 ~ /^arena_/ && $4 == "char_hero" && $8 <= 300 { print $3 }' arenas_combat.txt | sort -u | wc -l)
[ "$near" -ge 3 ] || report "after the walk only $near enemies struck the player from close by"
expect_alike arenas_shapes.txt "$1" --headless --gamemode Arenas --frames 480 --input-script "$2" --combat-report arenas_combat.txt
exit 0
