# shellcheck shell=bash
# A build that shows one progress line instead of CMake's and the compilers' output. Sourced by
# ./zorblast (which defines say); the tests source it alone.

# The marker ninja puts before each step it reports, so that compiler lines starting with "[" are not
# taken for progress.
QUIET_BUILD_STATUS='[zorblast %f/%t] '

# quiet_run LOG FIRST COMMAND...: runs COMMAND with its whole output appended to LOG. On a terminal,
# stderr shows one line: FIRST at once (when not empty), then "building DONE/TOTAL", rewritten as ninja
# reports its steps; elsewhere one line says where the output goes, once a step is reported. When COMMAND
# fails, shows the tail of LOG and LOG's path, and returns COMMAND's status.
quiet_run() {
  local log="$1" first="$2" status=0 line step shown=""
  shift 2
  if [[ -t 2 && -n "$first" ]]; then
    printf '\r\033[Kzorblast: %s' "$first" >&2
    shown=1
  fi
  NINJA_STATUS="$QUIET_BUILD_STATUS" "$@" 2>&1 | {
    while IFS= read -r line; do
      printf '%s\n' "$line" >>"$log"
      # "0/N" is the check of the source globs that every build starts with, not a step of work.
      [[ "$line" == '[zorblast '*/*']'* && "$line" != '[zorblast 0/'* ]] || continue
      if [[ ! -t 2 ]]; then
        # Said once, and only when there is something to build: an up-to-date start stays silent.
        [[ -n "$shown" ]] || say "building (the whole output goes to $log)"
        shown=told
        continue
      fi
      step="${line#\[zorblast }"
      step="${step%%]*}"
      printf '\r\033[Kzorblast: building %s' "$step" >&2
      shown=1
    done
    [[ -z "$shown" || "$shown" == told ]] || printf '\n' >&2
  } || status=${PIPESTATUS[0]}
  if [[ $status -ne 0 ]]; then
    say "the build failed (exit status $status); the last lines of its output:"
    tail -n 40 "$log" >&2
    say "the whole output: $log"
  fi
  return "$status"
}
