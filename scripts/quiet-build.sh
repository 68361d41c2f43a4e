# shellcheck shell=bash
# A build that shows one progress line instead of CMake's and the compilers' output. Sourced by
# ./zorblast (which defines say); the tests source it alone.

# The marker ninja puts before each step it reports, so that compiler lines starting with "[" are not
# taken for progress.
QUIET_BUILD_STATUS='[zorblast %f/%t] '

# quiet_run LOG FIRST COMMAND...: runs COMMAND with its whole output appended to LOG. On a terminal,
# stderr shows one line: FIRST at once (when not empty), then "building DONE/TOTAL", rewritten as ninja
# reports its steps; elsewhere one line says where the output goes. When COMMAND fails, shows the tail of
# LOG and LOG's path, and returns COMMAND's status.
quiet_run() {
  local log="$1" first="$2" status=0 line step shown=""
  shift 2
  if [[ ! -t 2 ]]; then
    say "building (the whole output goes to $log)"
  elif [[ -n "$first" ]]; then
    printf '\r\033[Kzorblast: %s' "$first" >&2
    shown=1
  fi
  NINJA_STATUS="$QUIET_BUILD_STATUS" "$@" 2>&1 | {
    while IFS= read -r line; do
      printf '%s\n' "$line" >>"$log"
      [[ -t 2 && "$line" == '[zorblast '*/*']'* ]] || continue
      step="${line#\[zorblast }"
      step="${step%%]*}"
      printf '\r\033[Kzorblast: building %s' "$step" >&2
      shown=1
    done
    [[ -z "$shown" ]] || printf '\n' >&2
  } || status=${PIPESTATUS[0]}
  if [[ $status -ne 0 ]]; then
    say "the build failed (exit status $status); the last lines of its output:"
    tail -n 40 "$log" >&2
    say "the whole output: $log"
  fi
  return "$status"
}
