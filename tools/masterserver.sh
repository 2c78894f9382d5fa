#!/usr/bin/env bash
# Builds and starts the project's master server by hand, keeping its store in build/masterserver
# unless --store says otherwise. Arguments go to the server (--bind ADDR, --port N, --store DIR);
# without --port it listens on 127.0.0.1:27015. Connect the game with
#   vantrel --masterserver 127.0.0.1:27015
# and give a second game another player id with VANTREL_PLAYER_ID.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSEL_BUILD_DIR:-$root/build}
TESSEL_BUILD_TARGET=vantrel_masterserver "$root/tools/build.sh" "$build"
args=("$@")
case " ${args[*]-} " in *" --port "*) ;; *) args+=(--port 27015) ;; esac
case " ${args[*]-} " in *" --store "*) ;; *) args+=(--store "$build/masterserver") ;; esac
exec "$build/bin/vantrel_masterserver" "${args[@]}"
