# What the headless game runs check, sourced by their scripts (POSIX sh). run_vantrel leaves
# the run's log in $output; the checks print the log lines that match $log_context and exit 1
# with the reason when they fail.
log_context=${log_context:-"game state\|notification\|menu\|error"}

# run_program <program> [arguments...]: runs a headless game or host and keeps its log in
# $output and its exit status in $status; a run that fails ends the check with the log's last
# lines, since later checks would only report what a crashed run did not write.
run_program() {
  output=$("$@" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "$(basename "$1") exited with $status"
    exit 1
  fi
}

# run_vantrel <vantrel> <WxH> <frames> <input script> <frame:picture> <last picture> [options...]
run_vantrel() {
  vantrel=$1 size=$2 frames=$3 input=$4 at=$5 last=$6
  shift 6
  run_program "$vantrel" --headless --gamemode UIDemo --frames "$frames" --size "$size" --input-script "$input" \
    --screenshot-at "$at" --screenshot "$last" "$@"
  for picture in "${at#*:}" "$last"; do
    if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -c | tr -d ' \n')" != "211PNG" ]; then
      echo "no PNG screenshot was written to $picture"
      exit 1
    fi
  done
}

# fail <reason>: prints the log lines that match $log_context and the reason, and exits 1.
fail() {
  printf '%s\n' "$output" | grep -i "$log_context" | tail -n 20
  echo "$1"
  exit 1
}

# expect <text>: the log holds the text.
expect() {
  if ! printf '%s\n' "$output" | grep -q "$1"; then
    printf '%s\n' "$output" | grep -i "$log_context" | tail -n 20
    echo "the log lacks: $1"
    exit 1
  fi
}

# expect_once <text> <reason>: the log holds the text on exactly one line.
expect_once() {
  expect "$1"
  if [ "$(printf '%s\n' "$output" | grep -c "$1")" -ne 1 ]; then
    echo "$2"
    exit 1
  fi
}

# expect_absent <text> <reason>: the log lacks the text.
expect_absent() {
  if printf '%s\n' "$output" | grep -q "$1"; then
    echo "$2"
    exit 1
  fi
}

# expect_no_assertion: no assertion failed during the run.
expect_no_assertion() {
  if printf '%s\n' "$output" | grep -q "ASSERTION FAILED"; then
    printf '%s\n' "$output" | grep -A1 "ASSERTION FAILED" | head -n 10
    echo "the run hit a failed assertion"
    exit 1
  fi
}

# expect_no_missing_image: every UI image the run drew is in its shipped image set.
expect_no_missing_image() {
  if printf '%s\n' "$output" | grep -q "The UI image '.*' is missing"; then
    printf '%s\n' "$output" | grep "The UI image '.*' is missing" | head -n 10
    echo "the run drew UI images its image sets lack"
    exit 1
  fi
}

# expect_legible <picture> <shape report> [--behind <sheet>]: every text the report of the
# picture's frame lists as drawn reads on the picture (VTPictureLegibilityCheck: drawn, inside the
# frame, of a size that reads, ink in its box, no overlap, no input token), which the test runs
# name in VANTREL_LEGIBILITY_CHECK; with --behind, the texts drawn before that sheet, which covers
# the frame, do not show through it instead.
expect_legible() {
  [ -n "${VANTREL_LEGIBILITY_CHECK:-}" ] || { echo "VANTREL_LEGIBILITY_CHECK names no legibility check"; exit 1; }
  if ! legible=$("$VANTREL_LEGIBILITY_CHECK" "$@"); then
    printf '%s\n' "$legible" | head -n 20
    echo "the texts of $2 do not read on $1"
    exit 1
  fi
}

# expect_pictures_differ <picture> <picture> <reason>
expect_pictures_differ() {
  if cmp -s "$1" "$2"; then
    echo "$3"
    exit 1
  fi
}

# shape_lines <shape report>: the report's lines without where the frame drew their texts (the
# six fields after the text: box, font size and alpha, and the marks of a cut or bare text), which differ
# from size to size; what a run shows and says compares so.
shape_lines() {
  sed 's/\(".*"\) -\{0,1\}[0-9]* -\{0,1\}[0-9]* [0-9]* [0-9]* [0-9.]* [0-9.]*\( cut\)\{0,1\}\( bare\)\{0,1\}$/\1/' "$1"
}

# expect_shown_texts <shape report>...: no shown text (a report line's text, in double
# quotes) is or holds a raw hash ("0x" and eight hexadecimal digits, not a markup value such as
# "color=0xFF646464") or is a text id (one word of letters, digits and underscores with an
# underscore in it, such as "ID_GUI_MENU_OPTIONS"): a text the string tables lack.
expect_shown_texts() {
  for report in "$@"; do
    raw=$(shape_lines "$report" | sed -n 's/^[^ ]* [^ ]* "\(.*\)"$/\1/p' |
      grep -E '(^|[^=0-9A-Za-z])0x[0-9A-Fa-f]{8}([^0-9A-Za-z]|$)|^[A-Za-z0-9]+(_[A-Za-z0-9]+)+$' | sort -u | head -n 5)
    if [ -n "$raw" ]; then
      grep -F "$(printf '%s\n' "$raw" | head -n 1)" "$report" | head -n 3
      echo "$report shows a text the string tables lack: $(printf '%s' "$raw" | tr '\n' ' ')"
      exit 1
    fi
  done
}

# expect_written_texts: no shape report the test has written so far shows a text the string
# tables lack (expect_shown_texts): every report of every run, the frames a run reports on the
# way (--shape-report-at) as well as its last one. The reports are the files in the run's folder
# (the test's copy of data/) whose first line is a report's line: "<parent>/<name> <logical
# name> \"<text>\" <x> <y> <w> <h> <font px> <alpha>". An empty report shows nothing.
expect_written_texts() {
  for written in ./*; do
    [ -f "$written" ] && [ -s "$written" ] || continue
    head -n 1 "$written" | grep -q '^[^ "]*/[^ ]* [^ ]* ".*" [-0-9 .]*$' || continue
    expect_shown_texts "${written#./}"
  done
}

# run_outcome <log>: what a run reached, as its log tells it: the game state and notification
# lines, without their time stamps.
run_outcome() {
  printf '%s\n' "$1" | grep -i "game state\|notification:" | sed 's/^[^]]*\] *//'
}

# with_cheap_preset <command...>: runs the command (a program or one of these functions, in this
# shell) with the game rendering through a cheap quality preset, and returns its status. A replay
# that compares no pictures, only shapes, texts and outcomes, is played so: at 640 x 360 the
# shadows, volume lighting, screen-space and anti-aliasing passes took about 40 % of its time on
# lavapipe. In the run's copy of data/ (and only there) the preset has those passes off or at
# their smallest and its textures streamed at the low preset's levels; it keeps the shipped one's
# shader features, so the warmed GPU programs serve it unchanged, and its dynamic resolution off.
# The frame's scene passes (cheap_scene_passes: the G-buffer, the lighting, the sky, the
# transparents and particles, the post effects and the composite) are switched off too: what such
# a replay compares is the UI drawn over the cleared scene colour, the picking pass and the game
# itself, which those passes never change. With them on, a 640 x 360 frame of the cheap preset
# took about 65 ms on lavapipe, with them off about 18 ms (the crash level's 210 frames: 14.9 s,
# 5.1 s, the same shapes and combat report).
# The shipped renderer settings and steps are put back after the command; a command that exits
# the script leaves them to the copy's removal. Elsewhere the command runs on the shipped settings.
cheap_scene_passes="GBuffer VegetationSystemSimulated VegetationSystemStatic GenerateMainHiZ DepthHalf DepthQuarter
  Irradiance Lighting Sky Refraction Refractive HairBack HairFront ParticleMeshes Particles TemporalHistoryData
  SceneHDRDownsampleHalf EyeAdaptation Bloom MotionBlurRenderStep1 MotionBlur Lensflares Composite"
with_cheap_preset() {
  cheap_preset=
  case $PWD in
    */tessel-run-*/data)
      grep -q '"quality_settings": *"high"' settings.vulkan.json 2>/dev/null && cheap_preset=config/alike.quality_settings.json
      ;;
  esac
  if [ -n "$cheap_preset" ]; then
    cp settings.vulkan.json settings.vulkan.json.shipped
    cat >"$cheap_preset" <<'PRESET'
{
  "shadows": { "pssm_split_count": 1, "pssm_split_exponent": 2.5, "pssm_shadow_range": 100.0, "shadow_map_resolution": 64,
    "max_dynamic_shadow_casting_lights": 0, "max_dynamic_shadow_casting_lights_per_frame": 0 },
  "volumetrics": { "volume_resolution": [8, 8, 8], "depth_exponent": 2.0, "depth_range": 15000.0 },
  "streaming": { "min_quality_level": 0, "max_quality_level": 1 },
  "general": { "mip_stripping_level": 2, "occlusion_culling_enabled": true },
  "shader_features": [{ "name": "GLOBAL_FEAT_VOLUMETRIC_CLOUDS", "value": 1 }],
  "dynamic_resolution": { "enabled": false, "scale_only_width": true, "adaption_factor": 0.05, "min_backbuffer_size": [1280, 720] },
  "sss": { "enabled": false },
  "ssr": { "enabled": false },
  "ssao": { "enabled": false },
  "lighting": { "feature_flags": 0 },
  "cube_map_processing": { "resolution": [128, 128] },
  "antialiasing": { "enableTAA": false, "enableSMAA": false },
  "eye_adaptation": { "enableEyeAdaptation": false },
  "hair_transparents": { "enableHairTransparents": false }
}
PRESET
    sed 's/"quality_settings": *"high"/"quality_settings": "alike"/' settings.vulkan.json.shipped >settings.vulkan.json
    cheap_steps=config/simple.render_steps.json
    cp "$cheap_steps" "$cheap_steps.shipped"
    cheap_sed=
    for cheap_pass in $cheap_scene_passes; do
      cheap_sed="$cheap_sed s/\"name\": \"$cheap_pass\"/\"name\": \"$cheap_pass\", \"active\": false/;"
    done
    sed "$cheap_sed" "$cheap_steps.shipped" >"$cheap_steps"
  fi
  "$@"
  cheap_status=$?
  if [ -n "$cheap_preset" ]; then
    mv settings.vulkan.json.shipped settings.vulkan.json
    mv "$cheap_steps.shipped" "$cheap_steps"
    rm -f "$cheap_preset"
  fi
  return "$cheap_status"
}

# expect_alike <shape report> <vantrel> <options...>: the run the options describe, whose log is
# in $output and whose last frame's shapes are in <shape report>, plays alike at 640 x 360: the
# same run again at that size (the options as given, less the first run's size, pictures and
# reports) exits 0, fails no assertion, shows the same shapes with the same texts in its last
# frame and reaches the same game states and notifications, and the same combat report (its misses
# too) and the same cameras in the pick report (its "camera" lines and their views' "shake"
# offsets, at the same pictures: a pick report keeps the first run's --screenshot-at frames,
# whose pictures the second run writes beside the first run's) when the first run wrote them.
# Each shipped input script's test plays it so once, through the cheap quality preset
# (with_cheap_preset). No report the test wrote shows a text the string tables lack
# (expect_written_texts), at either size: the frames the first run reported on the way too.
# The texts of the second run's last frame read on its picture (expect_legible); so do those of
# each frame named by "--legible-at <frame>" (a screen the run shows on its way), which the
# second run pictures and reports at 640 x 360 only; "--legible-at <frame>:<sheet>" names a frame
# that shows that sheet over the whole frame (a death screen over the level and its HUD): what it
# covers must not show through it. With "--legible-behind <sheet>" the last
# frame ends behind that sheet, a screen over the whole frame (the loading screen): what it covers
# must not show through it.
# $output keeps the first run's log, $alike_output has the second's.
expect_alike() {
  alike_report=$1 alike_vantrel=$2
  expect_shown_texts "$alike_report"
  expect_written_texts
  shift 2
  alike_first=$output
  alike_combat= alike_picks= alike_shots= alike_legible_at= alike_behind=
  alike_left=$#
  while [ "$alike_left" -gt 0 ]; do
    case $1 in
      --combat-report)
        alike_combat=$2
        shift 2
        alike_left=$((alike_left - 2))
        ;;
      --pick-report)
        alike_picks=$2
        shift 2
        alike_left=$((alike_left - 2))
        ;;
      --screenshot-at)
        alike_shots="$alike_shots $2"
        shift 2
        alike_left=$((alike_left - 2))
        ;;
      --legible-at)
        alike_legible_at="$alike_legible_at $2"
        shift 2
        alike_left=$((alike_left - 2))
        ;;
      --legible-behind)
        alike_behind=$2
        shift 2
        alike_left=$((alike_left - 2))
        ;;
      --size | --screenshot | --shape-report | --shape-report-at)
        shift 2
        alike_left=$((alike_left - 2))
        ;;
      *)
        set -- "$@" "$1"
        shift
        alike_left=$((alike_left - 1))
        ;;
    esac
  done
  [ -z "$alike_combat" ] || set -- "$@" --combat-report "$alike_combat.640x360"
  if [ -n "$alike_picks" ]; then
    set -- "$@" --pick-report "$alike_picks.640x360"
    for alike_shot in $alike_shots; do
      set -- "$@" --screenshot-at "$alike_shot.640x360.png"
    done
  fi
  for alike_frame in $alike_legible_at; do
    alike_frame=${alike_frame%%:*}
    set -- "$@" --screenshot-at "$alike_frame:$alike_report.at$alike_frame.png" \
      --shape-report-at "$alike_frame:$alike_report.at$alike_frame.txt"
  done
  alike_started=$(date +%s)
  output=$(with_cheap_preset "$alike_vantrel" "$@" --size 640x360 --shape-report "$alike_report.640x360" \
    --screenshot "$alike_report.640x360.png" 2>&1)
  status=$?
  echo "$alike_report: the same run at 640 x 360 took $(($(date +%s) - alike_started)) s"
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$output" | tail -n 20
    echo "vantrel exited with $status at 640 x 360"
    exit 1
  fi
  expect_no_assertion
  expect_same_play "$alike_report" "$alike_report.640x360" "$alike_first" "$output"
  if [ -n "$alike_behind" ]; then
    expect_legible "$alike_report.640x360.png" "$alike_report.640x360" --behind "$alike_behind"
  else
    expect_legible "$alike_report.640x360.png" "$alike_report.640x360"
  fi
  for alike_frame in $alike_legible_at; do
    case $alike_frame in
    *:*)
      expect_legible "$alike_report.at${alike_frame%%:*}.png" "$alike_report.at${alike_frame%%:*}.txt" --behind "${alike_frame#*:}"
      ;;
    *)
      expect_legible "$alike_report.at$alike_frame.png" "$alike_report.at$alike_frame.txt"
      ;;
    esac
  done
  if [ -n "$alike_combat" ] && ! cmp -s "$alike_combat" "$alike_combat.640x360"; then
    diff "$alike_combat" "$alike_combat.640x360" | head -n 20
    echo "the combat at 640 x 360 differs from $alike_combat"
    exit 1
  fi
  if [ -n "$alike_picks" ] && [ "$(grep "^camera \|^shake " "$alike_picks")" != "$(grep "^camera \|^shake " "$alike_picks.640x360")" ]; then
    grep "^camera \|^shake " "$alike_picks" "$alike_picks.640x360" | head -n 20
    echo "the cameras at 640 x 360 stand otherwise than in $alike_picks"
    exit 1
  fi
  alike_output=$output
  output=$alike_first
}

# expect_same_play <shape report> <other shape report> <log> <other log>: two runs of one script
# at two sizes showed the same shapes with the same texts in their last frame (shape_lines) and
# reached the same game states and notifications; no report the test wrote shows a text the
# string tables lack (expect_written_texts).
expect_same_play() {
  expect_written_texts
  shape_lines "$1" >"$1.shown"
  shape_lines "$2" >"$2.shown"
  if ! cmp -s "$1.shown" "$2.shown"; then
    diff "$1.shown" "$2.shown" | head -n 20
    echo "the last frame of $2 shows other shapes than that of $1"
    exit 1
  fi
  run_outcome "$3" >"$1.outcome"
  run_outcome "$4" >"$2.outcome"
  if ! cmp -s "$1.outcome" "$2.outcome"; then
    diff "$1.outcome" "$2.outcome" | head -n 20
    echo "the run of $2 reaches another outcome than that of $1"
    exit 1
  fi
}
