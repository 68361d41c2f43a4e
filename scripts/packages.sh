# shellcheck shell=bash
# The packages of a role (scripts/packages), which of them are missing, and installing those. Sourced by
# ./zorblast and deploy/run-local after scripts/apt.sh (and their say and die); the tests source it alone.

PACKAGES_FILE="${PACKAGES_FILE:-$(dirname "${BASH_SOURCE[0]}")/packages}"

# role_packages ROLE...: the packages of the roles, one a line, each once, in the file's order.
role_packages() {
  awk -v roles=" $* " '
    /^[[:space:]]*(#|$)/ { next }
    index(roles, " " $1 " ") { for (i = 2; i <= NF; i++) if (!seen[$i]++) print $i }
  ' "$PACKAGES_FILE"
}

# missing_packages PACKAGE...: those dpkg does not report as installed, one a line.
missing_packages() {
  local package status
  for package in "$@"; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || printf '%s\n' "$package"
  done
}

# install_roles ROLE...: installs the roles' missing packages. Sets PACKAGES_INSTALLED=1 when it installed
# any, so that a configured build looks again for what was missing.
PACKAGES_INSTALLED=""
install_roles() {
  local wanted missing
  mapfile -t wanted < <(role_packages "$@")
  [[ ${#wanted[@]} -gt 0 ]] || die "scripts/packages lists no package for: $*"
  if ! command -v dpkg-query >/dev/null 2>&1; then
    say "no dpkg-query here (not Debian?); assuming these are installed: ${wanted[*]}"
    return 0
  fi
  mapfile -t missing < <(missing_packages "${wanted[@]}")
  [[ ${#missing[@]} -eq 0 ]] && return 0
  say "installing missing packages: ${missing[*]}"
  apt_install "${missing[@]}"
  # shellcheck disable=SC2034  # read by the sourcing script
  PACKAGES_INSTALLED=1
}
