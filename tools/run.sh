#!/usr/bin/env bash
# Sets up, builds and runs the main job on the shipped default data (data/ is the working directory):
# the game headless for 300 frames. Arguments replace the default options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
cd "$root/data"
if [ $# -eq 0 ]; then set -- --headless --frames 300; fi
exec "$root/build/bin/vantrel" "$@"
