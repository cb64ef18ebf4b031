#!/usr/bin/env bash
# with-own-xvfb ends with its command: a signal to the wrapper alone (what a
# runner's timeout or a supervisor sends) ends the wrapper, the command and
# the server, and gives 128 + the signal; so does a KILL to its process group
# (a runner's `timeout -s KILL`, a cancelled job); a command that ends by
# itself gives its own status, and one that reads the terminal may.
# Usage: with_own_xvfb_test.sh PATH-TO-with-own-xvfb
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

# to "wrapper": its pid alone; to "group": the process group it leads (each
# job has one of its own here)
signal_cases=("TERM wrapper 143" "INT wrapper 130" "HUP wrapper 129" "KILL group 137")
for row in "${signal_cases[@]}"; do
  read -r signal to expected <<<"$row"
  ready=$scratch/$signal
  "$wrapper" sh -c 'test -n "$DISPLAY" && echo $$ > "$1.tmp" && mv "$1.tmp" "$1" && exec sleep 300' sh "$ready" &
  wrapper_pid=$!
  if ! within 60 test -s "$ready"; then
    fail "$signal to the $to: the command never started"
    kill -KILL "$wrapper_pid"
    continue
  fi
  read -r command_pid <"$ready"
  server_pid=$(pgrep -P "$wrapper_pid" -x Xvfb)
  [ -n "$server_pid" ] || fail "$signal to the $to: the wrapper has no Xvfb"

  target=$wrapper_pid
  [ "$to" = group ] && target=-$wrapper_pid
  kill "-$signal" -- "$target"
  if ! within 30 eval '! alive "$wrapper_pid"'; then
    fail "$signal to the $to: the wrapper still runs"
    kill -KILL "$wrapper_pid" "$command_pid" "$server_pid" 2>/dev/null
  fi
  wait "$wrapper_pid" 2>/dev/null # bash would report a KILL
  status=$?
  [ "$status" -eq "$expected" ] || fail "$signal to the $to: status $status, not $expected"
  # a KILL to the group reaches each member at once, but each takes a moment to end
  within 5 eval '! alive "$command_pid"' || { fail "$signal to the $to: the command outlived the wrapper"; kill -KILL "$command_pid"; }
  within 5 eval '! alive "$server_pid"' || { fail "$signal to the $to: Xvfb outlived the wrapper"; kill -KILL "$server_pid"; }
done

status_cases=("0 true" "7 exit 7" "139 kill -SEGV \$\$" "130 kill -INT \$\$")
for row in "${status_cases[@]}"; do
  read -r expected script <<<"$row"
  "$wrapper" sh -c "test -n \"\$DISPLAY\" && $script" 2>/dev/null
  status=$?
  [ "$status" -eq "$expected" ] || fail "a command that ends with '$script': status $status, not $expected"
done

# `script` gives the wrapper a terminal; the command reads it as the wrapper
# may (it is in the terminal's foreground process group) and reads the
# wrapper's input, not /dev/null
seen=$scratch/terminal
reader="bash -c 'read -r -t 5 line; echo \"read:\$line\"'"
printf 'hello\n' | script -qec "$(printf %q "$wrapper") $reader" /dev/null >"$seen" 2>&1 &
script_pid=$!
if ! within 60 eval '! alive "$script_pid"'; then
  session=$(pgrep -P "$script_pid") # script's child leads a session of its own
  fail "a command that reads the terminal never ended:" $(ps -o stat=,args= -s "${session:-0}")
  [ -n "$session" ] && pkill -KILL -s "$session" # the wrapper, the command, the server
  kill -KILL "$script_pid"
fi
wait "$script_pid"
grep -q 'read:hello' "$seen" || fail "a command that reads the terminal: it read '$(tr -d '\r' <"$seen" | grep 'read:')', not hello"

[ "$failures" -eq 0 ] && echo "with-own-xvfb: every case passed"
exit $((failures > 0))
