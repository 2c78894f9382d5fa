#!/bin/sh
# Runs the game headless at 320 x 180 for 120 frames against the project's master server on a
# free loopback port: the game connects at start-up and asks for its playthrough data, so the
# server prints a type-55 request of player 1. Neither program fails; the game logs no
# connection failure and no assertion.
# Runs in a temporary copy of data/. Usage: VTMasterserverGameRun.sh <vantrel> <vantrel_masterserver>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
vantrel=$1
server=$2
unset VANTREL_PLAYER_ID

"$server" --port 0 --store "$PWD/masterserver_store" > server.log 2> server.err &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' server.log | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  cat server.err
  echo "the master server did not start"
  exit 1
fi

output=$("$vantrel" --headless --size 320x180 --frames 120 --masterserver "127.0.0.1:$port" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output" | tail -n 20
  echo "vantrel exited with $status"
  exit 1
fi
expect_no_assertion
if printf '%s\n' "$output" | grep -q "Master server 127.0.0.1:$port:"; then
  printf '%s\n' "$output" | grep "Master server"
  echo "the game lost its connection to the master server"
  exit 1
fi
for _ in $(seq 1 50); do
  grep -q "^request 55 #[0-9]* player 1: ok$" server.log && exit 0
  sleep 0.1
done
cat server.log
echo "the master server printed no playthrough request of player 1"
exit 1
