#!/bin/sh
# Runs the game headless in a game mode whose enemy kills the player, at 160 x 90 for the given
# frames with the input script, and shows what follows the player's death:
# - the killer's blows take the player's health (the combat report's hits on him have negative
#   shares) until he falls ("down ... char_hero die");
# - at the given frame after his fall the death screen shows: its title, text and hint are drawn
#   at an alpha of 0.5 or more, inside the frame; at 640 x 360 they read on the picture of that
#   frame, over the level and its HUD, which do not show through it;
# - the death's sequence saves the game and loads that save, which revives the player at the
#   level's start: no load fails, and after his fall he starts a skill of his own (he is alive
#   and the game is his again); in "KeyDriven" the position key then says he stands at the
#   level's start, in "SecurityBoss" the boss's next blow takes his health again;
# - the death screen is gone by the last frame (the key-driven state fades it by itself, the
#   action-driven one as the player moves);
# - at 640 x 360 the run plays alike.
# Runs in a temporary copy of data/.
# Usage: VTShippedFightDeathRun.sh <vantrel> <input script> <game mode> <frames> <death screen frame> <killer>
set -u
log_context="ASSERTION\|error\|died\|save game\|Loading"
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2 mode=$3 frames=$4 screen=$5 killer=$6
output=$("$vantrel" --headless --size 160x90 --gamemode "$mode" --frames "$frames" --input-script "$input" \
  --combat-report death_combat.txt --shape-report death_last.txt --shape-report-at "$screen:death_screen.txt" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s death_combat.txt ] || fail "no combat report was written"
expect_no_assertion
report() {
  fail "$1: $(grep ' char_hero ' death_combat.txt | grep -v '^move\|^attach\|^part' | head -n 20)"
}
# "hit <frame> <attacker> <victim> <skill> <outcome> <health share> ..." and
# "down <frame> <character> <ragdoll or die> <x> <y> <z>".
fell=$(awk '$1 == "down" && $3 == "char_hero" && $4 == "die" { print $2; exit }' death_combat.txt)
[ -n "$fell" ] || report "the player did not fall"
hurt=$(awk -v killer="$killer" -v fell="$fell" '$1 == "hit" && $3 == killer && $4 == "char_hero" && $7 < 0 && $2 <= fell' death_combat.txt | grep -c .)
[ "$hurt" -ge 1 ] || report "no blow of $killer took the player's health before he fell"
[ "$screen" -gt "$fell" ] || fail "the death screen's frame $screen comes before the fall at $fell"
# "<parent>/<name> <logical name> \"<text>\" <x> <y> <w> <h> <font px> <alpha>": each of the
# screen's texts drawn, in the frame, at an alpha of 0.5 or more.
for text in death_screen_title death_screen_text death_screen_hint; do
  line=$(grep "^death_screen_bg/$text " death_screen.txt)
  [ -n "$line" ] || fail "the death screen does not show $text at frame $screen: $(grep death_screen death_screen.txt)"
  printf '%s\n' "$line" | awk '{ n = NF; if ($n == "bare" || $n == "cut") n--; if ($n == "bare" || $n == "cut") n--;
    exit !($(n - 5) >= 0 && $(n - 4) >= 0 && $(n - 3) > 0 && $(n - 3) + $(n - 5) <= 160 && $(n - 2) > 0 &&
           $(n - 2) + $(n - 4) <= 90 && $n >= 0.5) }' || fail "the death screen's $text is not drawn whole at 0.5 or more: $line"
done
expect_absent "Loading failed" "the death's save was not loaded"
expect_absent "was not written" "the death's save was not written"
acted=$(awk -v fell="$fell" '$1 == "skill" && $3 == "char_hero" && $2 > fell { print $2; exit }' death_combat.txt)
[ -n "$acted" ] || report "the player started no skill after he fell"
case $mode in
KeyDriven)
  # The position key's line after the load: the level's start.
  printf '%s\n' "$output" | grep "onEventKeyPressed.*Player Position: " | tail -n 1 | grep -q "Player Position: (0, 0, 0)$" ||
    fail "after the load the player does not stand at the level's start: $(printf '%s\n' "$output" | grep 'Player Position: ')"
  ;;
*)
  again=$(awk -v killer="$killer" -v fell="$fell" '$1 == "hit" && $3 == killer && $4 == "char_hero" && $7 < 0 && $2 > fell' death_combat.txt | grep -c .)
  [ "$again" -ge 1 ] || report "no blow took the revived player's health"
  ;;
esac
! grep -q "^death_screen_bg/" death_last.txt || fail "the death screen stayed to the last frame: $(grep death_screen death_last.txt)"
expect_alike death_last.txt "$vantrel" --headless --gamemode "$mode" --frames "$frames" --input-script "$input" \
  --combat-report death_combat.txt --legible-at "$screen:sheet_death_screen"
exit 0
