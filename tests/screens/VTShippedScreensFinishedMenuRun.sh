#!/bin/sh
# The main menu's pages played as a player reaches them, headless at 640 x 360 through the cheap
# quality preset (what is checked is the menu drawn over the frame), each page's texts read on its
# picture (VTPictureLegibilityCheck: drawn at alpha 0.5 or more, inside the frame, no overlap,
# none cut).
# menu_pages_tour.input, without a pad at first: on the options' controls tab (the keyboard's
# binding list) 2 and then 1 each end on that list again, whole (frame 380, its page and texts at
# alpha 1), and after 2 once more Escape leaves the options: the main page below them is drawn at
# full alpha (470). With a pad plugged in, the keyboard's binding list (545), the controller's
# page (590), the audio (640), video (690), advanced video (740) and gameplay options (790) show
# each its page whole, only the sub-tabs of their own tab (none on the gameplay and audio
# options), every selector's value beside its label, and the help of the row under the cursor
# where it has one (the binding list's, the brightness', the lock-on's). On the main page "Go
# online" without accepted terms asks for them (880): the dialog's texts read over its backdrop,
# it shows the accept and decline buttons only, and its text names no button it does not show.
# arenas_pause.input: Escape in "Arenas" pushes the pause menu once, which draws its page from the
# first frame after the push (62) and is whole at the first frame after its 0.2 s fade (73), its
# logo inside the frame; the second Escape takes it off again.
# online_go_offline.input against the project's master server: the connected main page's online
# entry reads "Go offline" (215), Enter there takes the game offline: the entry reads the online
# text again, no dialog opens and no other state is pushed (260), and the online features are
# switched off in the settings written.
# No report of the runs shows a text the string tables lack.
# Runs in a temporary copy of data/.
# Usage: VTShippedScreensFinishedMenuRun.sh <vantrel> <input directory> <vantrel_masterserver>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
. "$(dirname "$0")/../online/VTMasterserverServe.sh"
log_context="game state\|error\|menu\|master"
vantrel=$1 inputs=$2 server=$3

# pages_shown <shape report>: the menu's page roots the report lists, with their alpha.
pages_shown() {
  sed -n 's/^game_menu_container\/\(menu_page_[a-z_]*\) .* \([0-9.]*\)$/\1 \2/p' "$1"
}

# expect_page <shape report> <page root>: the page is the only one shown, at full alpha (a page
# change runs with the menu disabled, at half its alpha).
expect_page() {
  if [ "$(pages_shown "$1")" != "$2 1.00" ]; then
    echo "$1 shows the pages '$(pages_shown "$1" | tr '\n' ' ')' instead of $2 whole"
    exit 1
  fi
}

# expect_subtabs <shape report> <logical names...>: the options' sub-tabs shown are those named.
expect_subtabs() {
  report=$1
  shift
  shown=$(sed -n 's/^[^ ]* \(video_display\|video_advanced\|controls_pad\|controls_mouse\) ".*/\1/p' "$report" | sort | tr '\n' ' ')
  wanted=$(printf '%s\n' "$@" | sed '/^$/d' | sort | tr '\n' ' ')
  [ "$shown" = "$wanted" ] || fail "$report shows the sub-tabs '$shown' instead of '$wanted'"
}

# expect_values_beside_labels <shape report>: the middle of each option selector's value stands
# within half the frame's width of the start of its row's label.
expect_values_beside_labels() {
  awk '
    function box(p_Line, p_Field) { match(p_Line, /" -?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ /); split(substr(p_Line, RSTART + 2, RLENGTH - 3), p_Field, " ") }
    $2 == "label" && $1 ~ /_label$/ { split($1, path, "/"); box($0, field); label[path[1]] = field[1] }
    $2 == "value" && $1 ~ /_container\// { split($1, path, "/"); key = path[1]; sub(/_container$/, "", key)
      box($0, field); value[key] = field[1] + field[3] / 2 }
    END { for (key in value) if (!(key in label) || value[key] - label[key] > 320) { print key; bad = 1 }; exit bad }
  ' "$1" >far.txt || fail "$1: the values of these rows stand far from their labels: $(tr '\n' ' ' <far.txt)"
}

cp settings.ini settings.shipped && cp usersettings.ini usersettings.shipped || exit 1
tour=""
for frame in 380 470 545 590 640 690 740 790 880; do
  tour="$tour --screenshot-at $frame:tour$frame.png --shape-report-at $frame:tour$frame.txt"
done
# shellcheck disable=SC2086
run_program with_cheap_preset "$vantrel" --headless --size 640x360 --frames 890 --input-script "$inputs/menu_pages_tour.input" $tour
expect_no_assertion
expect_no_missing_image
expect_page tour380.txt menu_page_options_controls_mouse
expect_subtabs tour380.txt controls_pad controls_mouse
expect_page tour470.txt menu_page_main_start
for page in 545:options_controls_mouse:controls 590:options_controls:controls 640:options_audio: \
  690:options_video:video 740:options_video_advanced:video 790:options_gameplay:; do
  frame=${page%%:*} rest=${page#*:}
  expect_page "tour$frame.txt" "menu_page_${rest%:*}"
  case ${rest#*:} in
  video) expect_subtabs "tour$frame.txt" video_display video_advanced ;;
  controls) expect_subtabs "tour$frame.txt" controls_pad controls_mouse ;;
  *) expect_subtabs "tour$frame.txt" ;;
  esac
  expect_values_beside_labels "tour$frame.txt"
done
for help in '545:Open the inventory\.' '690:Adjust until' '790:The camera locks onto'; do
  grep -q "\"${help#*:}" "tour${help%%:*}.txt" || fail "tour${help%%:*}.txt shows no help for the row under the cursor"
done
for frame in 380 470 545 590 640 690 740 790; do
  expect_legible "tour$frame.png" "tour$frame.txt"
done
# The dialog over the main page: what it draws from its backdrop on.
sed -n '/\/menu_message_box_bg /,$p' tour880.txt >dialog.txt
grep -q '^menu_message_box/menu_message_box_title title "[^"]' dialog.txt || fail "Go online asked for no online terms"
expect_legible tour880.png dialog.txt
buttons=$(sed -n 's/^menu_message_box\/[^ ]* \(ok\|cancel\|yes\|no\|accept\|view\|decline\) ".*/\1/p' dialog.txt | sort | tr '\n' ' ')
[ "$buttons" = "accept decline " ] || fail "the online terms show the buttons '$buttons', not accept and decline"
dialog_text=$(sed -n 's/^menu_message_box\/menu_message_box_text text "\(.*\)" [-0-9]* [-0-9]* .*/\1/p' dialog.txt)
for named in OK Cancel Yes No Accept View Decline; do
  if printf '%s\n' "$dialog_text" | grep -qw "$named" && ! grep -q "^menu_message_box/[^ ]* [a-z]* \"$named\" " dialog.txt; then
    fail "the online terms' text names a $named button that the dialog does not show: $dialog_text"
  fi
done

cp settings.shipped settings.ini && cp usersettings.shipped usersettings.ini || exit 1
run_program with_cheap_preset "$vantrel" --headless --gamemode Arenas --size 640x360 --frames 130 \
  --input-script "$inputs/arenas_pause.input" --shape-report-at 62:pause_opening.txt --screenshot-at 73:pause.png \
  --shape-report-at 73:pause.txt --shape-report pause_closed.txt
expect_no_assertion
expect_once "Pushing game state 'Menu'" "Escape pushed the pause menu more than once"
grep -q '^0xB53EDD5B/menu_main_ingame_continue_game_label label "Resume" [0-9]' pause_opening.txt ||
  fail "the pause menu draws nothing in the first frame after Escape: $(pages_shown pause_opening.txt)"
expect_page pause.txt menu_page_main_ingame
grep -q '^menu_page_main_ingame/menu_logo_main_ingame logo "VANTREL" [0-9]* [0-9]* ' pause.txt ||
  fail "the pause menu's logo runs off the frame: $(grep menu_logo_main_ingame pause.txt)"
expect_legible pause.png pause.txt
[ -z "$(pages_shown pause_closed.txt)" ] || fail "the second Escape left the pause menu up: $(pages_shown pause_closed.txt)"

cp settings.shipped settings.ini && cp usersettings.shipped usersettings.ini || exit 1
mkdir store && start_server "$server" store
run_program with_cheap_preset "$vantrel" --headless --masterserver "127.0.0.1:$port" --size 640x360 --frames 260 \
  --input-script "$inputs/online_go_offline.input" --shape-report-at 215:connected.txt --shape-report offline.txt
stop_server
expect_no_assertion
entry='^go_online/menu_main_start_go_online go_online'
grep -q "$entry \"Go offline\" " connected.txt || fail "the connected main page's online entry reads $(grep "$entry" connected.txt)"
grep -q "$entry \"Go online...\" " offline.txt || fail "Enter on Go offline left the entry reading $(grep "$entry" offline.txt)"
grep -q '^menu_message_box/' offline.txt && fail "going offline opened a dialog: $(grep '^menu_message_box/' offline.txt | head -n 3)"
pushed=$(printf '%s\n' "$output" | grep "Pushing game state" | grep -v "'NextMain'\|'Menu'")
[ -z "$pushed" ] || fail "going offline pushed another game state: $pushed"
grep -q '^online_features_enabled = false$' settings.ini usersettings.ini || fail "going offline did not switch the online features off in the settings"
expect_written_texts
exit 0
