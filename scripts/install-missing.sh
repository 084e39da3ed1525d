# shellcheck shell=bash
# Sourced by the dependency scripts: install_missing pkg... installs those of
# the given Debian packages that are not installed yet. Root runs apt-get
# itself; anyone else goes through sudo, or is told the command to run as root.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "as root, run: apt-get install ${missing[*]}" >&2; exit 1; }
    SUDO=sudo
  fi
  # Another package manager at work (an unattended upgrade, a second run)
  # holds the lock for a while: wait for it rather than fail the whole run.
  # The lock timeout covers the package database; the lists that
  # "update" writes have a lock of their own, which it does not wait for.
  local wait_lock=(-o DPkg::Lock::Timeout=600) tries=0 err
  err=$(mktemp)
  until $SUDO apt-get "${wait_lock[@]}" update -qq 2>"$err"; do
    tries=$((tries + 1))
    if ! grep -q 'lock' "$err" || [ "$tries" -ge 60 ]; then cat "$err" >&2; rm -f "$err"; exit 1; fi
    echo "waiting for another package manager to finish ($(grep -m1 'lock' "$err"))" >&2
    sleep 10
  done
  cat "$err" >&2
  rm -f "$err"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${wait_lock[@]}" install -y -qq "${missing[@]}"
}
