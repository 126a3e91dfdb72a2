#!/usr/bin/env bash
# Installs the Debian packages the native build, tests and benchmarks need.
# Idempotent: only missing packages are installed.
set -euo pipefail

packages=(build-essential cmake pkg-config libsodium-dev nettle-dev libgtest-dev
          libbenchmark-dev libgmp-dev valgrind python3 clang
          libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
