#!/bin/sh
# Fills the build tree's shader and pipeline cache: starts the renderer host, and the game when
# named, once each in a temporary copy of the shipped data, as a fresh checkout starts it (every GPU program compiled from its
# GLSL), and keeps what those starts wrote under media/shaders/vulkan and media/pipeline_caches.
# The game and renderer runs that do not look at a first start copy it into their own data copy
# (TesselRunInDataCopy.sh, TESSEL_WARM_SHADER_CACHE) instead of compiling everything again.
# The cache replaces the one of an earlier test run only when every start succeeded.
# Usage: TesselWarmShaderCache.sh <data directory> <cache directory> <renderer host> [<vantrel>]
set -eu
source=$1
cache=$2
shift 2
root=$(mktemp -d "${TMPDIR:-/tmp}/tessel-warm-XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM
cp -R "$source" "$root/data"
rm -rf "$root"/data/logging/*.log* "$root"/data/media/names_table.json "$root"/data/media/imgui.ini \
  "$root"/data/media/shaders/vulkan/* "$root"/data/media/pipeline_caches/*
cd "$root/data"
start() {
  if ! output=$("$@" 2>&1); then
    printf '%s\n' "$output" | tail -n 20
    echo "$1 failed; the shader cache is not warmed"
    exit 1
  fi
}
start "$1" --headless --frames 1 --data .
if [ $# -gt 1 ]; then
  start "$2" --headless --frames 1
fi
mkdir -p "$root/cache"
cp -R "$root/data/media/shaders" "$root/data/media/pipeline_caches" "$root/cache/"
if [ -z "$(ls "$root/cache/shaders/vulkan")" ]; then
  echo "the starts compiled no GPU program into media/shaders/vulkan"
  exit 1
fi
mkdir -p "$(dirname "$cache")"
rm -rf "$cache"
mv "$root/cache" "$cache"
echo "shader cache warmed: $(ls "$cache/shaders/vulkan" | wc -l) files, pipeline cache $(ls "$cache/pipeline_caches" | wc -l) file(s)"
