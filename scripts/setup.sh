#!/bin/bash
# Installs the Debian packages that building and testing Lexora need
# (clang and libFuzzer's runtime for the fuzz targets among them), and
# what runs the 32-bit Windows build: the i386 architecture with wine32,
# QEMU's user emulation from the backports suite (Debian 12's own QEMU is
# too old for Wine) and the binfmt_misc entry through which the kernel
# hands i386 programs to it.
# Runs as root (or through sudo). Every step is skipped when it is done
# already, so it runs again at no cost; the binfmt_misc entry is kernel
# state, lost with the machine, and is made again whenever it is missing.
#   scripts/setup.sh              everything
#   scripts/setup.sh --no-wine32  without the 32-bit Wine set-up
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev googletest libbenchmark-dev
  mingw-w64 mingw-w64-tools binutils-mingw-w64
  wine wine64 libwine-dev
  wordnet-base festlex-cmu
  clang libclang-rt-14-dev
  dpkg-dev file man-db groff-base
  # the benchmark suite's whole-process comparison: sdcv over a copy of
  # the WordNet dictionary in dictd format
  sdcv dict-wn zlib1g-dev
  # lexora serve: its network library, and the DICT client and server its
  # tests drive it with and the benchmark suite measures it against
  libasio-dev dict dictd
  # lexora import's tests: dictd databases it converts
  dict-gcide dict-jargon dict-foldoc dict-freedict-eng-fra
  # lexora lookup's prompt (the line editor) and lexora serve's regular
  # expressions (an engine that runs in linear time on any pattern)
  libedit-dev libre2-dev
  # the service unit's check (systemd-analyze verify), never booted
  systemd
  # the check of the README's examples, its terminal screen among them
  python3 tmux
)

wine32=1
case "${1:-}" in
  --no-wine32) wine32=0 ;;
  "") ;;
  *) echo "usage: scripts/setup.sh [--no-wine32]" >&2; exit 2 ;;
esac

fail() { echo "setup: $*" >&2; exit 1; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
backports=$codename-backports
qemu=()
if [ "$wine32" -eq 1 ]; then
  [ -n "$codename" ] || fail "/etc/os-release names no release: cannot find the backports suite"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture" >&2
    as_root dpkg --add-architecture i386
  fi
  if ! grep -qsE -- "^[^#]*[[:space:]]$backports([[:space:]]|\$)" /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
         /etc/apt/sources.list.d/*.sources; then
    # The archive the machine already takes the release from.
    archive() {
      apt-cache policy | awk -v s="$codename/main" '$3 == s && $2 ~ /^https?:/ {print $2; exit}'
    }
    uri=$(archive)
    if [ -z "$uri" ]; then
      apt_get update -qq || fail "apt-get update failed"
      uri=$(archive)
    fi
    [ -n "$uri" ] || fail "no Debian archive of $codename/main in the apt sources: cannot add the $backports suite"
    echo "setup: adding the $backports suite from $uri" >&2
    {
      printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$backports"
      if [ -f /usr/share/keyrings/debian-archive-keyring.gpg ]; then
        printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
      fi
    } | as_root tee /etc/apt/sources.list.d/lexora-backports.sources >/dev/null
  fi
  installed wine32:i386 || missing+=(wine32:i386)
  # QEMU 10 or later: older ones loop for minutes in Wine's address-space
  # reservation.
  if ! installed qemu-user ||
     ! dpkg --compare-versions "$(dpkg-query -W -f='${Version}' qemu-user)" ge 1:10~; then
    qemu=(qemu-user)
  fi
fi

if [ ${#missing[@]} -ne 0 ] || [ ${#qemu[@]} -ne 0 ]; then
  apt_get update -qq || fail "apt-get update failed"
  if [ ${#missing[@]} -ne 0 ]; then
    echo "setup: installing ${missing[*]}" >&2
    apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
      fail "could not install ${missing[*]}"
  fi
  if [ ${#qemu[@]} -ne 0 ]; then
    echo "setup: installing ${qemu[*]} from $backports" >&2
    apt_get install -y -qq --no-install-recommends -t "$backports" "${qemu[@]}" >/dev/null ||
      fail "could not install ${qemu[*]} from the $backports suite"
  fi
fi

if [ "$wine32" -eq 1 ]; then
  # After the packages: their install scripts register dozens of entries
  # of their own in a mounted binfmt_misc.
  as_root "$(dirname "$0")/wine/binfmt-i386.sh"
fi
