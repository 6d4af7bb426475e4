#!/bin/bash
# Installs the Debian packages that building and testing Lexora need.
# Runs as root (or through sudo); does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev googletest libbenchmark-dev
  mingw-w64 mingw-w64-tools binutils-mingw-w64
  wine wine64 libwine-dev
  wordnet-base festlex-cmu
  # the benchmark suite's whole-process comparison: sdcv over a copy of
  # the WordNet dictionary in dictd format
  sdcv dict-wn zlib1g-dev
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
# Other set-ups may be installing at the same time: wait for the lock.
APT=(apt-get -o DPkg::Lock::Timeout=900)
$SUDO "${APT[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
