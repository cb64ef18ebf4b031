#!/usr/bin/env bash
# with-own-xvfb ends with its command: a signal to the wrapper alone (what a
# runner's timeout or a supervisor sends) ends the wrapper, the command and
# the server, and gives 128 + the signal; a command that ends by itself gives
# its own status. Usage: with_own_xvfb_test.sh PATH-TO-with-own-xvfb
set -uo pipefail
wrapper=$1
# job control: a background job started without it ignores INT
set -m

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lyrane-xvfb-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# True while PID runs (an orphan that has ended may linger as a zombie).
alive() {
  local state
  state=$(ps -o stat= -p "$1") && [ "${state#Z}" = "$state" ]
}

# Polls CONDITION (a command) for up to SECONDS; false when time runs out.
within() { # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

signal_cases=("TERM 143" "INT 130" "HUP 129")
for row in "${signal_cases[@]}"; do
  read -r signal expected <<<"$row"
  ready=$scratch/$signal
  "$wrapper" sh -c 'test -n "$DISPLAY" && echo $$ > "$1.tmp" && mv "$1.tmp" "$1" && exec sleep 300' sh "$ready" &
  wrapper_pid=$!
  if ! within 60 test -s "$ready"; then
    fail "$signal: the command never started"
    kill -KILL "$wrapper_pid"
    continue
  fi
  read -r command_pid <"$ready"
  server_pid=$(pgrep -P "$wrapper_pid" -x Xvfb)
  [ -n "$server_pid" ] || fail "$signal: the wrapper has no Xvfb"

  kill "-$signal" "$wrapper_pid"
  if ! within 30 eval '! alive "$wrapper_pid"'; then
    fail "$signal: the wrapper still runs"
    kill -KILL "$wrapper_pid" "$command_pid" "$server_pid" 2>/dev/null
  fi
  wait "$wrapper_pid"
  status=$?
  [ "$status" -eq "$expected" ] || fail "$signal: status $status, not $expected"
  alive "$command_pid" && fail "$signal: the command outlived the wrapper" && kill -KILL "$command_pid"
  alive "$server_pid" && fail "$signal: Xvfb outlived the wrapper" && kill -KILL "$server_pid"
done

status_cases=("0 true" "7 exit 7" "139 kill -SEGV \$\$")
for row in "${status_cases[@]}"; do
  read -r expected script <<<"$row"
  "$wrapper" sh -c "test -n \"\$DISPLAY\" && $script" 2>/dev/null
  status=$?
  [ "$status" -eq "$expected" ] || fail "a command that ends with '$script': status $status, not $expected"
done

[ "$failures" -eq 0 ] && echo "with-own-xvfb: every case passed"
exit $((failures > 0))
