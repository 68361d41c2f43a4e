# shellcheck shell=bash
# Running a program as the launcher's child so that stopping the launcher stops it. Sourced by ./zorblast;
# the tests source it alone.

# run_child COMMAND...: runs COMMAND with the launcher's stdin, stdout and stderr, passes a SIGTERM or
# SIGINT sent to the launcher on to it, waits until it has ended and returns its exit status. Bash
# leaves a foreground child running while a trap waits for it, and starts a background one with SIGINT
# ignored: hence the subshell that gives the signal back before it becomes COMMAND.
run_child() {
  local pid status=0
  (
    trap - INT QUIT
    exec "$@"
  ) <&0 &
  pid=$!
  # shellcheck disable=SC2064  # the child's pid is fixed now
  trap "kill -TERM $pid 2>/dev/null || true" TERM
  # shellcheck disable=SC2064
  trap "kill -INT $pid 2>/dev/null || true" INT
  # A trapped signal ends wait early (with a status above 128) while the child lives on: wait again.
  while :; do
    status=0
    wait "$pid" || status=$?
    kill -0 "$pid" 2>/dev/null || break
  done
  trap - TERM INT
  return "$status"
}
