#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer with leak detection, and
# UndefinedBehaviorSanitizer) in the build the unit tests run under the same sanitizers
# (tools/address-sanitizer-build.sh; tools/test.sh builds the tests and the targets there in one
# go, and this script then finds them built), and runs each for a fixed number of runs from its
# seed corpus (tests/fuzz/corpus/<corpus>), in a temporary copy of data/. Prints each target's final
# statistics; a crash, leak or finding, or a target that floods its log with lines of its own,
# fails the script and keeps the input and the log under
# the build directory (fuzz-artifacts/, fuzz-logs/).
# Usage: tools/fuzz.sh [build-dir (build-asan)] [runs]; TESSEL_FUZZ_BUILD_ONLY=1 builds the targets and runs none;
# TESSEL_FUZZ_SECONDS=N runs each target for N seconds instead of a number of runs (the long runs
# before a release); TESSEL_FUZZ_JOBS=N runs N targets at a time (default: one per processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
mkdir -p "$build"
build=$(cd "$build" && pwd)
runs=${2:-20000}
# target, seed corpus, share of the runs (runs / N: the readers that log every refusal or
# touch the disk per input are slower, and CI has a budget)
targets=(
  "vantrel_savegame_fuzzer savegame 1"
  "vantrel_settings_fuzzer settings_ini 10"
  "vantrel_input_layout_fuzzer input_layouts 10"
  "vantrel_key_binding_file_fuzzer key_binding_files 10"
  "vantrel_keypad_action_fuzzer keypad_actions 1"
  "vantrel_hint_description_fuzzer hint_descriptions 1"
  "vantrel_offline_message_file_fuzzer offline_message_files 1"
  "vantrel_conversation_fuzzer conversations 1"
  "vantrel_level_file_fuzzer level_files 1"
  "vantrel_input_binding_set_fuzzer input_binding_sets 1"
  "vantrel_user_bindings_fuzzer user_bindings 1"
  "vantrel_ui_sheet_fuzzer ui_sheets 1"
  "vantrel_ui_input_script_fuzzer ui_input_scripts 1"
  "vantrel_text_markup_fuzzer text_markup 1"
  "vantrel_masterserver_reply_fuzzer masterserver_replies 1"
  "vantrel_masterserver_request_fuzzer masterserver_requests 1"
  "tessel_texture_file_fuzzer texture_files 1"
  "tessel_obj_import_fuzzer obj 1"
  "tessel_renderer_config_fuzzer renderer_config 10"
  "tessel_renderer_settings_fuzzer renderer_settings 5"
  "tessel_packed_file_fuzzer packed 5"
  "tessel_vegetation_voxel_fuzzer vegetation_voxels 5"
  "tessel_vegetation_mesh_set_fuzzer vegetation_mesh_sets 5"
  "tessel_profiling_report_fuzzer profiling_reports 5"
  "tessel_profiling_report_config_fuzzer profiling_report_configs 5"
  "tessel_shader_cache_fuzzer shader_cache 5"
  "tessel_pipeline_cache_fuzzer pipeline_cache 5"
  "tessel_render_pass_description_fuzzer render_pass_descriptions 5"
  "tessel_particle_effect_file_fuzzer particle_effects 5"
  "tessel_particle_manager_file_fuzzer particle_managers 10"
  "tessel_particle_binary_image_fuzzer particle_images 10"
  "tessel_mesh_emission_list_fuzzer mesh_emission_lists 5"
  "tessel_irradiance_grid_fuzzer irradiance_grids 10"
  "tessel_remote_control_datagram_fuzzer remote_control_datagrams 5"
  "tessel_node_graph_file_fuzzer node_graph_files 10"
  "tessel_node_type_metadata_fuzzer node_type_metadata 10"
  "tessel_imgui_theme_fuzzer imgui_themes 5"
)
names=()
for entry in "${targets[@]}"; do names+=("${entry%% *}"); done

# shellcheck source=tools/address-sanitizer-build.sh
source "$root/tools/address-sanitizer-build.sh"
TESSEL_CONFIGURE_ONLY=0 TESSEL_BUILD_TARGET="${names[*]}" "$root/tools/build.sh" "$build" "${address_sanitizer_build_options[@]}"
[ "${TESSEL_FUZZ_BUILD_ONLY:-0}" = 1 ] && exit 0

export TESSEL_HEADLESS=1
export VK_ICD_FILENAMES=${VK_ICD_FILENAMES:-/usr/share/vulkan/icd.d/lvp_icd.json}
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/fuzz-logs" "$build/fuzz-artifacts"
# The targets run side by side, as many at a time as there are processors: each is one
# single-threaded process with its own corpus, log and data copy.
jobs=${TESSEL_FUZZ_JOBS:-$(nproc)}
run_target() {
  local target=$1 seeds=$2 share=$3
  local corpus="$build/fuzz-corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$root/tests/fuzz/corpus/$seeds"/* "$corpus"/
  local status=0
  local budget=-runs="$((runs / share))"
  [ -n "${TESSEL_FUZZ_SECONDS:-}" ] && budget=-max_total_time="$TESSEL_FUZZ_SECONDS"
  # rss and allocation limits: an unbounded allocation fails the run.
  VANTREL_CLOUD_SAVE_DIR="$build/fuzz-cloud-saves/$target" \
    "$root/tests/support/TesselRunInDataCopy.sh" "$root/data" "$build/bin/$target" "$budget" -seed=1 \
    -max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=512 -detect_leaks=1 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$target-" "$corpus" >"$build/fuzz-logs/$target.log" 2>&1 || status=$?
  echo "$status" >"$build/fuzz-logs/$target.status"
}
for entry in "${targets[@]}"; do
  read -r target seeds share <<<"$entry"
  rm -f "$build/fuzz-logs/$target.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$target" "$seeds" "$share" &
done
wait
# The lines a target writes of its own, beside libFuzzer's: a reader that says something per
# refused input floods a long run's log (hundreds of thousands of lines a minute) and hides
# what matters in it, so more than this many fail the target.
max_own_lines=1000
own_lines() {
  grep -avcE '^(#[0-9]|INFO:|MS:|Done |stat::|Running |Loaded |Dictionary|[[:space:]]*NEW_FUNC|[[:space:]]*$)' "$1" || true
}
# Reported in the list's order, whatever order they finished in.
failed=0
for entry in "${targets[@]}"; do
  read -r target seeds share <<<"$entry"
  log="$build/fuzz-logs/$target.log"
  own=$(own_lines "$log")
  if [ "$(cat "$build/fuzz-logs/$target.status" 2>/dev/null)" = 0 ] && [ "$own" -gt "$max_own_lines" ]; then
    echo "$target: FAILED: it wrote $own lines of its own (more than $max_own_lines; log $log):"
    grep -avE '^(#[0-9]|INFO:|MS:|Done |stat::)' "$log" | sort | uniq -c | sort -rn | head -n 5
    failed=1
  elif [ "$(cat "$build/fuzz-logs/$target.status" 2>/dev/null)" = 0 ]; then
    echo "$target:"
    grep -aE '^(stat::|Done )' "$log" | sed 's/^/  /'
  else
    echo "$target: FAILED (log $log, inputs in $build/fuzz-artifacts/)"
    tail -n 40 "$log"
    failed=1
  fi
done
exit "$failed"
