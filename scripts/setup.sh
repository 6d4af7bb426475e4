#!/bin/bash
# Installs the Debian packages that building and testing Lexora need
# (clang and libFuzzer's runtime for the fuzz targets among them).
# Runs as root (or through sudo); does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev googletest libbenchmark-dev
  mingw-w64 mingw-w64-tools binutils-mingw-w64
  wine wine64 libwine-dev
  wordnet-base festlex-cmu
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
echo "setup: installing ${missing[*]}" >&2
# Another installation may hold the package system for a while.
APT=(apt-get -o DPkg::Lock::Timeout=900)
$SUDO "${APT[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
