# shellcheck shell=bash
# Installing Debian packages for ./zorblast, and saying why it failed. Sourced by ./zorblast (which
# defines say and die); the tests source it alone and feed apt_failure_reason recorded outputs.

# apt_failure_reason STATUS LOG: one line on stdout saying why an apt-get run that ended with STATUS
# failed, read from its output in LOG (stdout and stderr together, `apt-get update` first).
apt_failure_reason() {
  local status="$1" log="$2" holder
  # Not root: apt cannot even open its lock files. Checked first, as a busy lock's lines look alike.
  if grep -qE 'Permission denied|are you root\?' "$log"; then
    echo "apt-get needs root: run as root, or as a user with sudo rights"
  elif grep -qE '^sudo: .*(password is required|terminal is required|incorrect password)|is not in the sudoers file|may not run sudo' "$log"; then
    echo "sudo would not run apt-get (no password given, or no sudo rights for this user): run as root, or ask for sudo rights"
  elif grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock (directory|the administration directory)' "$log"; then
    holder="$(sed -n 's/.*It is held by process \([0-9]*\) (\(.*\)).*/process \1, \2/p' "$log" | head -n 1)"
    echo "another package manager holds the lock${holder:+ ($holder)}: wait until it has finished, then retry"
  elif grep -q "dpkg was interrupted" "$log"; then
    echo "an earlier installation was interrupted: run 'dpkg --configure -a' as root, then retry"
  elif grep -qE "Temporary failure resolving|Could not resolve|Could not connect to|Network is unreachable|No route to host|Connection timed out|Connection failed|Unable to connect" "$log"; then
    echo "the package servers cannot be reached (no network?): connect, then retry"
  elif grep -q 'No space left on device' "$log"; then
    echo "the disk is full: free some space, then retry"
  elif grep -qE '^E: (Unable to locate package|Package .* has no installation candidate)' "$log"; then
    echo "apt does not know $(sed -n 's/^E: Unable to locate package \(.*\)/\1/p; s/^E: Package \(.*\) has no installation candidate/\1/p' "$log" | head -n 1 | tr -d "'") (are Debian 12's main sources in /etc/apt/sources.list?)"
  else
    echo "apt-get ended with exit status $status; its output is above"
  fi
}

# Runs a command as root: directly when we are root, else through sudo. Fails when neither is possible.
as_root() {
  if [[ "$(id -u)" -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    return 1
  fi
}

# apt_install PACKAGE...: updates the package lists and installs the packages, with apt's output on
# stderr; when that fails, dies saying why and how to install them by hand.
apt_install() {
  local by_hand="apt-get install $*"
  [[ "$(id -u)" -eq 0 ]] || by_hand="sudo $by_hand"
  if [[ "$(id -u)" -ne 0 ]] && ! command -v sudo >/dev/null 2>&1; then
    die "could not install $*: this is not root and there is no sudo here; as root, run
  apt-get install $*"
  fi
  local log status=0
  log="$(mktemp)"
  # apt_failure_reason reads apt's and sudo's English messages, whatever the user's language.
  LC_ALL=C as_root env LC_ALL=C apt-get update 2>&1 | tee "$log" >&2 || status=${PIPESTATUS[0]}
  if [[ $status -eq 0 ]]; then
    LC_ALL=C as_root env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" 2>&1 \
      | tee -a "$log" >&2 || status=${PIPESTATUS[0]}
  fi
  if [[ $status -ne 0 ]]; then
    local reason
    reason="$(apt_failure_reason "$status" "$log")"
    rm -f "$log"
    die "could not install $*: $reason
  (or install them yourself: $by_hand)"
  fi
  rm -f "$log"
}
