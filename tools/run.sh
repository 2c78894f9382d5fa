#!/usr/bin/env bash
# Sets up, builds and runs the main job on the shipped default data (data/ is the working directory).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
cd "$root/data"
exec "$root/build/bin/tessel_renderer_demo" "$@"
