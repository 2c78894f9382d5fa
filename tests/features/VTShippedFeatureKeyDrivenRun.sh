#!/bin/sh
# feature_key_driven.input in the game mode "KeyDriven", headless at 640 x 360 for 660 frames,
# with the player's saved control scheme "Option2" (a pad layout whose injectables have no button
# of their own):
# - the jump under the exo line ends on its cable: the player takes it as his jump rises to it,
#   rides it to its far post ("ride" lines, no landing in between), drawn in the air on the way
#   (the picture of frame 55 and its pick report), and drops from its end to the ground;
# - the charged attack let go after its release time-out and before its release point plays on
#   from the release point ("skill-time ... 1.40") and starts no release skill;
# - the gear page's head grid steps through its sort orders at the sort key (level, armour,
#   stability, price, name), its weapons grid through its own (level, damage, weapon type, energy
#   gain, favourites, name), and the implants page's through level, power consumption and name;
# - the held quick-item button with no injectable equipped says there is no other to choose;
#   once two are equipped it picks the next of them and says so in its notification
#   ("EQUIPPED - " and the item's name), which reads on the picture of frame 600.
# Runs in a temporary copy of data/. Usage: VTShippedFeatureKeyDrivenRun.sh <vantrel> <input script>
set -u
log_context="ASSERTION\|error\|Notification"
. "$(dirname "$0")/../support/VTRunChecks.sh"
printf 'control_scheme = Option2\n' >>usersettings.ini || exit 1
sorted_at="332 340 348 356 364 402 410 418 426 434 442 527 535 543"
reports=""
for frame in $sorted_at; do reports="$reports --shape-report-at $frame:sorted_$frame.txt"; done
# shellcheck disable=SC2086
run_program "$1" --headless --gamemode KeyDriven --frames 660 --size 640x360 --input-script "$2" --combat-report combat.txt \
  --pick-report picks.txt --screenshot-at 55:riding.png --screenshot-at 600:next_item.png --shape-report-at 600:next_item.txt $reports
expect_no_assertion

# The ride: "ride <frame> <actor> <line> on|off <x> <y> <z>", the cable 172 high along x.
hero() { awk '$3 == "char_hero" && ($1 == "airborne" || $1 == "landed" || $1 == "ride") { print $1, $2, $5 }' combat.txt; }
jump=$(hero | awk '$1 == "airborne" { print $2; exit }')
on=$(awk '$1 == "ride" && $3 == "char_hero" && $4 == "key_demo_line" && $5 == "on" && $7 == "172.0" { print $2; exit }' combat.txt)
off=$(awk '$1 == "ride" && $3 == "char_hero" && $4 == "key_demo_line" && $5 == "off" && $6 == "1400.0" { print $2; exit }' combat.txt)
[ -n "$jump" ] && [ -n "$on" ] && [ -n "$off" ] || fail "the jump under the line did not end on its cable to its far post: $(hero)"
[ "$on" -le $((jump + 12)) ] || fail "the player took the cable at frame $on, not as his jump from frame $jump rose to it"
[ $((off - on)) -ge 40 ] || fail "the ride from frame $on to $off did not carry the player along the cable"
landed=$(hero | awk -v a="$jump" -v b="$off" '$1 == "landed" && $2 > a && $2 < b { print $2 }')
[ -z "$landed" ] || fail "the player landed at frame $landed while he rode the line"
down=$(hero | awk -v b="$off" '$1 == "landed" && $2 > b { print $3; exit }')
[ "$down" = "0.0" ] || fail "the player did not drop from the cable's end to the ground: $(hero)"
grep -q "^box 55 char_hero " picks.txt || fail "the rider is not drawn at frame 55: $(grep '^box 55 ' picks.txt)"

# The charge let go late: 1.2 to 1.4 s into it its time moves on to the release point.
charged=$(awk '$1 == "skill" && $3 == "char_hero" && $5 == "player_attack_charged" { print $2; exit }' combat.txt)
moved=$(awk '$1 == "skill-time" && $3 == "char_hero" && $4 == "player_attack_charged" && $5 == "1.40" { print $2; exit }' combat.txt)
[ -n "$charged" ] && [ -n "$moved" ] || fail "the charge let go late did not play on from its release point: $(grep 'char_hero player_attack' combat.txt)"
[ $((moved - charged)) -ge 72 ] && [ $((moved - charged)) -le 84 ] ||
  fail "the charge was let go $((moved - charged)) frames in, not between its time-out and its release point"
grep -q "^skill [0-9]* char_hero player_attack_charged_release " combat.txt && fail "the late release started the release skill"

# The sort orders, each named in its grid's header.
orders=""
for frame in $sorted_at; do
  orders="$orders$(grep -o ' "Sorted by [a-z ]*" ' "sorted_$frame.txt" | head -n 1 | sed 's/^ "Sorted by //; s/" $//');"
done
[ "$orders" = "level;armour;stability;price;name;level;damage;weapon type;energy gain;favourites;name;level;power consumption;name;" ] ||
  fail "the sort key did not step through the head, weapons and implants grids' orders: $orders"

# The next quick item, announced with its name; before any is equipped there is none to choose.
expect_once "Notification: No other injectable to choose$" "the hold with no injectable equipped did not say there is none to choose"
expect_once "Notification: <fx color=0xFF7BBAB9>EQUIPPED</fx> - Stamina injector$" "the first hold did not pick the stamina injector"
expect_once "Notification: <fx color=0xFF7BBAB9>EQUIPPED</fx> - Injector implant$" "the second hold did not pick the injector back"
grep -q '^hud_panel_notifications_entry_bg/hud_notification_row_0 - "<fx color=0xFF7BBAB9>EQUIPPED</fx> - Stamina injector" ' next_item.txt ||
  fail "the notification of the picked item is not shown: $(grep hud_notification_row next_item.txt)"
expect_legible next_item.png next_item.txt
expect_absent "\[[0-9]\]: .*[Ee]rror" "the run logged an error"
exit 0
