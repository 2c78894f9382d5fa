#!/bin/sh
# Runs a program in a temporary copy of the shipped data (its working directory), removed
# afterwards, so that what the program writes never lands in the source tree.
# With TESSEL_WARM_SHADER_CACHE naming a cache that TesselWarmShaderCache.sh filled, the copy
# starts with its compiled GPU programs and pipeline cache, as after an earlier run; without it
# the program compiles every GPU program first, as on a fresh checkout.
# The engine logs of all the runs are checked when the program ends (below).
# Usage: TesselRunInDataCopy.sh <data directory> <program> [arguments...]
set -eu
source=$1
shift
root=$(mktemp -d "${TMPDIR:-/tmp}/tessel-run-XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM
# The programs the build places in data/tools are only started, never written, and large: the
# copy links to them instead of copying them.
source=$(cd "$source" && pwd)
mkdir "$root/data"
for entry in "$source"/* "$source"/.[!.]*; do
  [ -e "$entry" ] || [ -L "$entry" ] || continue
  [ "$entry" = "$source/tools" ] || cp -R "$entry" "$root/data/"
done
if [ -d "$source/tools" ]; then
  mkdir "$root/data/tools"
  for program in "$source"/tools/* "$source"/tools/.[!.]*; do
    [ -e "$program" ] || [ -L "$program" ] || continue
    ln -s "$program" "$root/data/tools/"
  done
fi
# A fresh checkout has no logs, caches or names file; neither does the copy.
rm -f "$root"/data/logging/*.log* "$root"/data/media/names_table.json "$root"/data/media/imgui.ini \
  "$root"/data/media/shaders/vulkan/*.cached "$root"/data/media/shaders/vulkan/shader_cache.json
if [ -n "${TESSEL_WARM_SHADER_CACHE:-}" ]; then
  if [ ! -d "$TESSEL_WARM_SHADER_CACHE/shaders/vulkan" ]; then
    echo "no warmed shader cache in $TESSEL_WARM_SHADER_CACHE"
    exit 1
  fi
  cp -R "$TESSEL_WARM_SHADER_CACHE/shaders" "$TESSEL_WARM_SHADER_CACHE/pipeline_caches" "$root/data/media/"
fi
cd "$root/data"
# Every game run of the test writes its engine log to the end of one file as well, which is read
# once the test has ended: no shipped run may call a script function the shipped scripts lack.
TESSEL_LOG_COPY="$root/engine.log"
export TESSEL_LOG_COPY
status=0
"$@" || status=$?
if [ "$status" -eq 0 ] && [ -f "$TESSEL_LOG_COPY" ] && grep -q "Function not defined" "$TESSEL_LOG_COPY"; then
  grep "Function not defined" "$TESSEL_LOG_COPY" | sort | uniq -c | head -n 10
  echo "a run of the test called script functions the shipped scripts do not define"
  status=1
fi
exit "$status"
