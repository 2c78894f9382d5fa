#!/usr/bin/env bash
# Sets up, builds and runs the main job: the game headless for 300 frames, with a screenshot of
# the last frame written next to the data copy (build/run/vantrel.png). Arguments replace the
# default options. The game runs in build/run/data, a copy of the shipped data/ that the
# run refreshes from data/ (newer files only) and keeps between runs: its logs ("logging/"),
# shader cache, names file, settings and saves stay there, and the checkout stays clean.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
work="$root/build/run/data"
mkdir -p "$work"
cp -R -u "$root/data/." "$work/"
cd "$work"
if [ $# -eq 0 ]; then set -- --headless --frames 300 --screenshot "$root/build/run/vantrel.png"; fi
echo "running in $work" >&2
exec "$root/build/bin/vantrel" "$@"
