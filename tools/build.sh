#!/usr/bin/env bash
# Configures and builds with Ninja and ccache. Usage: tools/build.sh [build-dir] [extra cmake args...]
# TESSEL_BUILD_TARGET names the targets (separated by blanks) to build instead of all;
# TESSEL_CONFIGURE_ONLY=1 configures and builds nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/tessel-ccache}
# Sources compiled against precompiled headers are cached only with this sloppiness.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
# A miss is compiled once: the key of its result is taken from the compiler's own list of the
# headers it read (-MD), not from a run of the preprocessor before it, which on a cold cache
# cost about 2 % of a build's processor time. A hit is found as before, by the source and the
# headers' contents (a precompiled header's own file among them). CCACHE_NODEPEND=true turns it off.
[ -n "${CCACHE_NODEPEND:-}" ] || export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
[ "${TESSEL_CONFIGURE_ONLY:-0}" = 1 ] && exit 0
# shellcheck disable=SC2086 # the target list splits into words
cmake --build "$build" ${TESSEL_BUILD_TARGET:+--target $TESSEL_BUILD_TARGET}
