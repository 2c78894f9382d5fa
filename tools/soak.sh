#!/usr/bin/env bash
# Long headless run of the renderer host (not part of CI): 100,000 frames by default, one line
# every N frames with the resident memory and the live resources per type, so that leaks show
# as numbers that keep growing. The host runs on a temporary copy of data/, removed afterwards.
# Usage: tools/soak.sh [build directory] [frames] [report interval]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=${2:-100000}
interval=${3:-1000}
host=$(find "$build" -name tessel_renderer_host -type f -perm -u+x | head -n 1)
if [ -z "$host" ]; then
  TESSEL_BUILD_TARGET=tessel_renderer_host "$root/tools/build.sh" "$build"
  host=$(find "$build" -name tessel_renderer_host -type f -perm -u+x | head -n 1)
fi
export TESSEL_HEADLESS=1
export VK_ICD_FILENAMES=${VK_ICD_FILENAMES:-/usr/share/vulkan/icd.d/lvp_icd.json}
exec "$root/tests/support/TesselRunInDataCopy.sh" "$root/data" "$host" --headless --frames "$frames" \
  --report-every "$interval" --data .
