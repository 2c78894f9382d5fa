# The project's master server on a free loopback port for a script's game runs, sourced by the
# online run scripts (POSIX sh) after VTRunChecks.sh. start_server <server> <store directory>
# [server options...] starts it (its log in server.log), sets $port and stops it when the script
# exits; stop_server stops it earlier, so that a script's runs can be played again against a
# fresh store.
# run_online <vantrel> <options...> runs the game headless against it, its log in $output, and
# fails on a non-zero exit, an assertion or a lost connection. wait_for_request <line pattern>
# <reason> waits for the server to print the line (it may still be answering when the game has
# ended), as long as the server runs.
start_server() {
  server_program=$1 server_store=$2
  shift 2
  # Emptied here, not only by the redirection below: that happens in the started process, so a
  # read of the log could still find the line of a server started before with another port.
  : > server.log
  "$server_program" --port 0 --store "$server_store" "$@" > server.log 2> server.err &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT
  # Waited for as long as the server runs, however slow the machine (CTest's TIMEOUT bounds a
  # hang).
  port=
  while [ -z "$port" ] && kill -0 "$server_pid" 2>/dev/null; do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' server.log | head -n 1)
    [ -n "$port" ] || sleep 0.1
  done
  [ -n "$port" ] || port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' server.log | head -n 1)
  if [ -z "$port" ]; then
    cat server.err
    echo "the master server did not start"
    exit 1
  fi
}

stop_server() {
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
}

run_online() {
  game=$1
  shift
  run_program "$game" --headless --masterserver "127.0.0.1:$port" "$@"
  expect_no_assertion
  if printf '%s\n' "$output" | grep -q "Master server 127.0.0.1:$port:"; then
    printf '%s\n' "$output" | grep "Master server"
    echo "the game lost its connection to the master server"
    exit 1
  fi
}

wait_for_request() {
  # As long as the server runs: a busy machine may leave it answering well after the game ended.
  while kill -0 "$server_pid" 2>/dev/null; do
    grep -q "$1" server.log && return 0
    sleep 0.1
  done
  grep -q "$1" server.log && return 0
  cat server.log
  echo "$2"
  exit 1
}
