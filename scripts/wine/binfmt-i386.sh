#!/bin/bash
# Lets the kernel run i386 programs (the 32-bit Wine) through QEMU's user
# emulation: mounts binfmt_misc when it is not mounted and registers the
# qemu-i386 entry when it is missing. The F flag opens the interpreter at
# registration, so it is found from inside any mount namespace or chroot.
# The entry lives in the kernel only: a new machine needs it again.
# An entry for another interpreter is replaced, and with --replace any
# entry there is: one opened before QEMU was upgraded (the F flag keeps
# the old binary) would go on running i386 programs with the old QEMU.
# Runs as root; exits 1 naming what is missing when it cannot be done.
#   scripts/wine/binfmt-i386.sh [--replace]
set -euo pipefail
dir=/proc/sys/fs/binfmt_misc
qemu=/usr/bin/qemu-i386
fail() { echo "binfmt-i386: $*" >&2; exit 1; }

[ -x "$qemu" ] || fail "$qemu is missing (qemu-user from the backports suite: run scripts/setup.sh)"
if [ ! -e "$dir/register" ]; then
  [ -d "$dir" ] || fail "$dir does not exist: the kernel has no binfmt_misc"
  mount -t binfmt_misc binfmt_misc "$dir" 2>/dev/null ||
    fail "binfmt_misc cannot be mounted at $dir (not root, or not allowed here)"
fi
if [ -e "$dir/qemu-i386" ] &&
   { [ "${1:-}" = --replace ] || ! grep -qx "interpreter $qemu" "$dir/qemu-i386"; }; then
  echo -1 >"$dir/qemu-i386" || fail "the qemu-i386 entry in $dir cannot be removed"
  echo "binfmt-i386: removed the qemu-i386 entry there was" >&2
fi
if [ ! -e "$dir/qemu-i386" ]; then
  # An ELF file for i386 (class 32-bit, little-endian, type executable or
  # shared object, machine 3).
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':qemu-i386:M::%s:%s:%s:F' "$magic" "$mask" "$qemu" >"$dir/register" ||
    fail "the qemu-i386 entry cannot be registered in $dir"
  echo "binfmt-i386: registered $qemu for i386 programs" >&2
fi
grep -qx enabled "$dir/qemu-i386" || echo 1 >"$dir/qemu-i386" ||
  fail "the qemu-i386 entry in $dir cannot be enabled"
