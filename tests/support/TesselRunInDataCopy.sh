#!/bin/sh
# Runs a program in a temporary copy of the shipped data (its working directory), removed
# afterwards, so that what the program writes never lands in the source tree.
# Usage: TesselRunInDataCopy.sh <data directory> <program> [arguments...]
set -eu
source=$1
shift
root=$(mktemp -d "${TMPDIR:-/tmp}/tessel-run-XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM
cp -R "$source" "$root/data"
# A fresh checkout has no logs, caches or names file; neither does the copy.
rm -f "$root"/data/logging/*.log* "$root"/data/media/names_table.json "$root"/data/media/imgui.ini \
  "$root"/data/media/shaders/vulkan/*.cached "$root"/data/media/shaders/vulkan/shader_cache.json
cd "$root/data"
status=0
"$@" || status=$?
exit "$status"
