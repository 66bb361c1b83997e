#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian machine (as root, or with sudo). Safe to run
# again: only missing packages are installed. While another install holds the package lock it
# waits (at most LOCK_WAIT seconds, default 600) and then tries once more.
set -euo pipefail
# clang and libclang-rt-dev (libFuzzer and clang's sanitizer runtimes) build the fuzz preset.
pkgs=(cmake ninja-build g++ make pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
      zlib1g-dev libpng-dev libsdl2-dev libpixman-1-dev clang libclang-rt-dev clang-format
      libavcodec-dev libswscale-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
limit="${LOCK_WAIT:-600}"

busy() { # another package manager runs
  local n
  for n in apt apt-get aptitude dpkg unattended-upgr; do
    pgrep -x "$n" >/dev/null && return 0
  done
  return 1
}

# Waits while another package manager runs (bounded), saying so once.
wait_for_lock() {
  command -v pgrep >/dev/null || return 0
  local waited=0
  while busy && [ "$waited" -lt "$limit" ]; do
    [ "$waited" -eq 0 ] && echo "setup.sh: another package install holds the package lock; waiting up to $limit s" >&2
    sleep 5
    waited=$((waited + 5))
  done
}

install() {
  wait_for_lock
  # apt-get itself also waits for the lock, as long again.
  $SUDO apt-get -o DPkg::Lock::Timeout="$limit" update -q &&
    $SUDO apt-get -o DPkg::Lock::Timeout="$limit" install -y -q "${missing[@]}"
}

if ! install; then
  echo "setup.sh: installing ${missing[*]} failed; trying once more" >&2
  install
fi
