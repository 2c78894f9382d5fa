#!/bin/sh
# Runs the game headless in the game mode "SecurityBoss" for 300 frames at 160 x 90 with the input
# script in which the player walks up to the security boss and strikes it with the light attack
# every half second. The boss stands on two legs and carries five stun parts, objects attached to
# it with their own stats, and the bones of its physics skeleton: standing, a blow strikes the
# nearer leg, whose damage adds up in the boss (the leg's hit event on the boss) and takes none of
# the boss's own health; once the legs' damage knocks it into its stunned state, the blows strike
# its stun parts, whose losses are passed on to the boss, until it dies. The run exits 0 without
# a failed assertion or a missing property, and the combat report and the log show it. The
# boss's bar comes up on the screen as the boss catches sight of the player, with its segment and
# the kind's name, stays while they fight (frame 200) and goes when the boss dies. The dead boss
# falls: its ragdoll topples it away from the player and it lies where it stood (the combat
# report's "down" line; on the last picture its drawn body's centre is lower on the screen and
# farther from the camera than on the picture before the killing blow, and the pictures differ),
# its limbs spread as it lies: the silhouette of its tint, upright and narrow before the blow, is
# as wide as it is high once it lies, and lower than it stood.
# At 640 x 360 the run plays alike: the same shapes, outcome and combat report.
# Runs in a temporary copy of data/.
# Usage: VTShippedCombatSecurityBossRun.sh <vantrel> <input script> <VTPictureSilhouette>
set -u
log_context="ASSERTION\|error\|security_boss"
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 input=$2 silhouette=$3
output=$("$1" --headless --size 160x90 --gamemode SecurityBoss --frames 300 --input-script "$2" \
  --combat-report boss_combat.txt --shape-report boss_shapes.txt --shape-report-at 200:boss_fight_shapes.txt \
  --pick-report boss_picks.txt --screenshot-at 240:boss_before_kill.png --screenshot-at 299:boss_dead.png 2>&1)
status=$?
report() {
  fail "$1: $(grep '^hit' boss_combat.txt 2>/dev/null)"
}
[ "$status" -eq 0 ] || fail "vantrel exited with $status"
[ -s boss_combat.txt ] || fail "no combat report was written"
expect_no_assertion
expect_absent "no property 0x" "the run reached for properties nobody keeps"
# "hit <frame> <attacker> <victim> <skill> <outcome> <health change> <distance> <reach>": the
# health changes of the player's blows on the boss, in order.
changes=$(awk '$1 == "hit" && $3 == "char_hero" && $4 == "security_boss" { print $7 }' boss_combat.txt)
[ "$(printf '%s\n' "$changes" | grep -c .)" -ge 4 ] || report "the player's blows struck the boss fewer than four times"
set -- $changes
[ "$1" = "0.000" ] && [ "$2" = "0.000" ] || report "a blow on the standing boss took its own health"
[ "$(printf '%s\n' "$output" | grep -c "event 0x3CE26EA1 on security_boss\$")" -ge 2 ] ||
  report "the blows on the standing boss struck no leg"
shift 2
hurt=0
for change in "$@"; do
  awk -v change="$change" 'BEGIN { exit !(change < 0) }' && hurt=1
done
[ "$hurt" -eq 1 ] || report "no blow on the stunned boss took its health"
expect "event EventDied on security_boss\$"
# "<parent>/<name> <logical name> \"<text shown>\"": the boss bar's frame, its first segment and
# the name of the boss's kind as the string table words it.
for shape in "sheet_enemy_health/0x5F8F568E " "0x2AE64BC2/boss_segment_1 " '0x5F8F568E/0xAEC3A8CD - "Security Warden"'; do
  grep -qF "$shape" boss_fight_shapes.txt || fail "the boss bar lacks '$shape' in the fight: $(grep 'enemy_health\|0x5F8F568E' boss_fight_shapes.txt)"
done
! grep -q "^sheet_enemy_health/0x5F8F568E " boss_shapes.txt || fail "the boss bar stayed after the boss died"
# "down <frame> <character> <ragdoll or die> <x> <y> <z>" after the death, where the boss stood.
down=$(awk '$1 == "down" && $3 == "security_boss" { print $4, $5, $7 }' boss_combat.txt)
[ "$down" = "ragdoll 0.0 400.0" ] || fail "the dead boss did not come down by its ragdoll where it stood: '$down'"
# "frame <N> <object> <u> <v> <hit|miss> <picked> <depth>": the boss's drawn centre before the
# killing blow and once it lies.
before=$(awk '$1 == "frame" && $2 == 240 && $3 == "security_boss" { print $5, $8 }' boss_picks.txt)
after=$(awk '$1 == "frame" && $2 == 299 && $3 == "security_boss" { print $5, $8 }' boss_picks.txt)
[ -n "$before" ] && [ -n "$after" ] || fail "the boss was not drawn before and after its death: $(grep security_boss boss_picks.txt)"
awk -v before="$before" -v after="$after" 'BEGIN { split(before, b, " "); split(after, a, " ");
  exit !(a[1] > b[1] + 0.01 && a[2] > b[2] + 60) }' || fail "the dead boss does not lie (v and depth before '$before', after '$after')"
expect_pictures_differ boss_before_kill.png boss_dead.png "the picture of the dead boss is the one of the living"
# "<label>: <pixels> <left> <top> <right> <bottom>": the boss's silhouette in its tint (0.85, 0.15,
# 0.6), looked for about its drawn centre at the frame.
shape() {
  set -- $(awk -v f="$1" '$1 == "frame" && $2 == f && $3 == "security_boss" { l = $4 - 0.2; t = $5 - 0.25; r = $4 + 0.2
    b = $5 + 0.15; printf "%.3f %.3f %.3f %.3f", (l < 0 ? 0 : l), (t < 0 ? 0 : t), (r > 1 ? 1 : r), (b > 1 ? 1 : b); exit }' \
    boss_picks.txt) "$2"
  [ "$#" -eq 5 ] && "$silhouette" tint "$5" 217 38 153 130 "$1" "$2" "$3" "$4" boss | sed 's/^boss: //'
}
standing=$(shape 240 boss_before_kill.png)
lying=$(shape 299 boss_dead.png)
awk -v s="$standing" -v l="$lying" 'BEGIN { split(s, a, " "); split(l, b, " ")
  sw = a[4] - a[2] + 1; sh = a[5] - a[3] + 1; lw = b[4] - b[2] + 1; lh = b[5] - b[3] + 1
  exit !(a[1] > 0 && b[1] > 0 && sh >= 2 * sw && lh <= 1.2 * lw && lh <= 0.7 * sh) }' ||
  fail "the dead boss does not lie on the ground in the picture (its silhouette standing '$standing', lying '$lying')"
expect "event 0xFDE4D0F3 on security_boss\$"
expect "event 0x245AE932 on security_boss\$"
expect_alike boss_shapes.txt "$vantrel" --headless --gamemode SecurityBoss --frames 300 --input-script "$input" \
  --combat-report boss_combat.txt
exit 0
