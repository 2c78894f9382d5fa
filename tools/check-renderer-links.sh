#!/usr/bin/env bash
# Fails when the renderer library's archives reference a function or object that only the
# engine core or UI libraries define: the renderer links the engine foundation library alone.
# Usage: tools/check-renderer-links.sh <nm> <renderer archive> <foundation archive> <core or UI archive>...
set -euo pipefail
nm=$1 renderer=$2 foundation=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strong definitions only: an inline function or template instance (weak, W/V/u) may be
# defined in several archives and is never a reason to link one of them.
defined() { "$nm" -g --defined-only --format=posix "$@" | awk 'NF >= 2 && $2 ~ /^[TDBRGS]$/ { print $1 }' | sort -u; }

"$nm" -g --undefined-only --format=posix "$renderer" | awk 'NF >= 2 && $2 == "U" { print $1 }' | sort -u >"$work/wanted"
defined "$renderer" "$foundation" >"$work/ours"
defined "$@" >"$work/engine"
comm -23 "$work/wanted" "$work/ours" | comm -12 - "$work/engine" >"$work/reached"
if [ -s "$work/reached" ]; then
  echo "the renderer library reaches $(wc -l <"$work/reached") symbols of the engine core or UI:" >&2
  c++filt <"$work/reached" | sed 's/^/  /' >&2
  exit 1
fi
echo "the renderer library reaches nothing of the engine core or UI"
