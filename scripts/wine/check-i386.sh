#!/bin/bash
# Checks that the 32-bit Wine loader starts: natively, or through the
# qemu-i386 entry of binfmt_misc, which is registered again here (when run
# as root) if it has gone, or replaced if the loader does not start under
# it within a minute (an entry for another interpreter, or one that keeps
# a QEMU older than the one installed). Exits 1 naming what is missing.
#   scripts/wine/check-i386.sh
set -uo pipefail
cd "$(dirname "$0")"
wine32=/usr/lib/wine/wine
binfmt=/proc/sys/fs/binfmt_misc
qemu=/usr/bin/qemu-i386
fail() {
  echo "check-i386: i386 programs cannot run here: $*; run scripts/setup.sh as root" >&2
  exit 1
}
runs() { timeout 60 "$wine32" --version >/dev/null 2>&1; }

[ -x "$wine32" ] || fail "the 32-bit Wine loader $wine32 is missing (package wine32:i386)"
runs && exit 0
if [ "$(id -u)" -eq 0 ]; then ./binfmt-i386.sh --replace && runs && exit 0; fi
if [ ! -x "$qemu" ]; then
  fail "$qemu is missing (qemu-user from the backports suite)"
elif [ ! -e "$binfmt/register" ]; then
  fail "binfmt_misc is not mounted at $binfmt"
elif ! grep -qx enabled "$binfmt/qemu-i386" 2>/dev/null; then
  fail "binfmt_misc has no enabled qemu-i386 entry"
else
  fail "$wine32 --version fails"
fi
