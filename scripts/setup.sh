#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian machine (as root, or with sudo).
set -euo pipefail
# clang and libclang-rt-dev (libFuzzer and clang's sanitizer runtimes) build the fuzz preset.
pkgs=(cmake ninja-build g++ make pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
      zlib1g-dev libpng-dev libsdl2-dev libpixman-1-dev clang libclang-rt-dev clang-format
      libavcodec-dev libswscale-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q "${missing[@]}"
fi
