#!/bin/sh
# Every shipped game mode (the default start and each of data/gamemodes/) played headless at
# 160 x 90 under the validation layer, with its input script where it has one, until 30 frames
# after the script's last entry (120 frames without one): each run exits 0 and logs no renderer
# error, no failed assertion and no validation message. The "GameplayRules" run shows the
# offline messages of its level at their world places; in the "EventRules" run the player uses
# the terminal it walked up to with the interact key.
# The "UIDemo" run plays the gear page script, written at 320 x 180 (where GearPageSetRun plays
# it): at 160 x 90 its clicks reach the same three slots, so the half-set bonus is announced
# once (the script's cursor places are in a fixed reference space). Last, graphics options from the
# player's settings file change the picture of the "EventRules" level: SSAO off, then
# anti-aliasing off as well (each picture differs from the one before; two runs with the shipped
# settings give one picture); bloom off and chromatic aberration off (each differs from the
# shipped settings' picture); the render scale 0.5 (the frame drawn at 80 x 45).
# Runs in a temporary copy of data/. Usage: VTShippedScreensRun.sh <vantrel> <input directory>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1 inputs=$2

# The layer is switched on in the copy's renderer settings.
sed 's/"validation_enabled"[[:space:]]*:[[:space:]]*false/"validation_enabled": true/' settings.vulkan.json >settings.tmp &&
  mv settings.tmp settings.vulkan.json
grep -q '"validation_enabled": true' settings.vulkan.json || { echo "the validation layer could not be switched on"; exit 1; }

# run_mode <name> <size> <input script or -> [vantrel options...]
run_mode() {
  name=$1 size=$2 input=$3
  shift 3
  frames=120
  if [ "$input" != "-" ]; then
    frames=$(awk '!/^#/ && NF { if ($1 + 0 > last) last = $1 + 0 } END { print last + 30 }' "$inputs/$input")
    set -- "$@" --input-script "$inputs/$input"
  fi
  set -- --headless --size "$size" --frames "$frames" "$@"
  output=$("$vantrel" "$@" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "$name: vantrel exited with $status"
    exit 1
  fi
  if ! printf '%s\n' "$output" | grep -q "Enabling: 'VK_LAYER_KHRONOS_validation'"; then
    echo "$name: the run was not checked by the validation layer"
    exit 1
  fi
  for marker in "\[ERROR\]" "ASSERTION FAILED" "\[Vulkan Debug Layer\]" "VUID-"; do
    if printf '%s\n' "$output" | grep -q "$marker"; then
      printf '%s\n' "$output" | grep "$marker" | head -n 5
      echo "$name: the run logged '$marker'"
      exit 1
    fi
  done
}

run_mode "default" 160x90 menu_options.input
# set_bonus_once <size>: the gear page script's three clicks put on the three pieces of the set.
set_bonus_once() {
  if [ "$(printf '%s\n' "$output" | grep -c "Notification: Set bonus")" -ne 1 ]; then
    printf '%s\n' "$output" | grep -i "game state\|notification" | tail -n 10
    echo "the gear page script at $1 did not announce the half-set bonus once"
    exit 1
  fi
}
run_mode "UIDemo" 160x90 gear_set.input --gamemode UIDemo
set_bonus_once 160x90
run_mode "KeyDriven" 160x90 key_driven.input --gamemode KeyDriven
run_mode "EventRules" 160x90 event_rules.input --gamemode EventRules --shape-report event_shapes.txt
# The script's interact key uses the terminal the player walked up to: its interaction completes
# (the engine tells the terminal, whose events the log lists) and the terminal, used once, is no
# longer offered, so the last frame shows no interaction prompt.
if ! printf '%s\n' "$output" | grep -q "event 0xADE28624 on rules_hinted_terminal"; then
  printf '%s\n' "$output" | grep "on rules_hinted_terminal" | head -n 5
  echo "EventRules: the interact key did not complete the terminal's interaction"
  exit 1
fi
if grep -q "^/sheet_iactor " event_shapes.txt; then
  echo "EventRules: the interaction prompt stays after the terminal was used"
  exit 1
fi
for mode in gamemodes/*.gamemode.json; do
  name=$(basename "$mode" .gamemode.json)
  case $name in
  UIDemo | KeyDriven | EventRules) ;;
  GameplayRules) run_mode "$name" 160x90 - --gamemode "$name" --shape-report rules_shapes.txt ;;
  *) run_mode "$name" 160x90 - --gamemode "$name" ;;
  esac
done
# The rules' level holds the offline tutorial messages (slots 0 to 2) and a level hint, which the
# offline game shows as another player's message (slot 50): the level's entry places them. Each
# stands at its world place: the tutorial messages ahead of the player's start are shown, the
# hint behind the camera is out of view.
for slot in 00 01 02; do
  if ! grep -q "^sheet_messages_read/msg_$slot " rules_shapes.txt; then
    grep "^sheet_messages_read/" rules_shapes.txt | head -n 10
    echo "GameplayRules: the message of slot $slot is not shown"
    exit 1
  fi
done
if grep -q "^sheet_messages_read/msg_50 " rules_shapes.txt; then
  echo "GameplayRules: the message of slot 50, behind the camera, is shown"
  exit 1
fi


# shot <picture>: the "EventRules" level's 30th frame at 160 x 90 (no validation: it changes
# nothing drawn and costs time).
shot() {
  if ! "$vantrel" --headless --size 160x90 --frames 30 --gamemode EventRules --screenshot "$1" >shot.log 2>&1; then
    tail -n 20 shot.log
    echo "the run for $1 failed"
    exit 1
  fi
}
sed 's/"validation_enabled": true/"validation_enabled": false/' settings.vulkan.json >settings.tmp && mv settings.tmp settings.vulkan.json
shot default_a.png
shot default_b.png
if ! cmp -s default_a.png default_b.png; then
  echo "two default runs drew different pictures: the option pictures below would prove nothing"
  exit 1
fi
cp usersettings.ini usersettings.shipped
printf 'ssao_enabled = false\n' >>usersettings.ini
shot no_ssao.png
printf 'antialiasing_mode = Off\n' >>usersettings.ini
shot no_ssao_no_aa.png
if cmp -s default_a.png no_ssao.png; then
  echo "switching SSAO off changed nothing on screen"
  exit 1
fi
if cmp -s no_ssao.png no_ssao_no_aa.png; then
  echo "switching anti-aliasing off changed nothing on screen"
  exit 1
fi

# option_shot <picture> <line of the player's settings>: the shipped settings with one option
# changed.
option_shot() {
  cp usersettings.shipped usersettings.ini
  printf '%s\n' "$2" >>usersettings.ini
  shot "$1"
}
for option in bloom_intensity chroma_shift_intensity; do
  option_shot "no_$option.png" "$option = 0"
  if cmp -s default_a.png "no_$option.png"; then
    echo "$option = 0 changed nothing on screen"
    exit 1
  fi
done
# The half render scale draws the frame at half the size; the picture is the back buffer's.
option_shot half_scale.png "internal_renderbuffer_scale = 0.5"
if [ "$(od -An -tx1 -j16 -N8 half_scale.png | tr -d ' \n')" != "000000500000002d" ]; then
  echo "the render scale 0.5 did not draw the frame at 80 x 45"
  exit 1
fi
# Every text the run showed is in the string tables.
expect_shown_texts event_shapes.txt rules_shapes.txt
