#!/bin/bash
# Builds everything for Windows i686 and x86_64 with MinGW-w64 and runs the
# same Windows suite on each build under Wine: the unit tests, the server
# driven through its table of operations and IDispatch, the type library
# read back, regsvr32 and /u with the registry checked, VBScript and
# JScript through cscript, and the README's host example, with the
# default dictionary when there is one. The i686 build runs in a 32-bit
# prefix (WINEARCH=win32) under the 32-bit loader, which the kernel hands
# to QEMU's user emulation; the x86_64 build runs in a 64-bit prefix under
# the 64-bit loader. Each prefix is fresh, inside its build folder, with a
# wineserver of its own kept for the whole run; the two suites run side by
# side. A static check of each module (exports, and no import but
# system DLLs and xfile.dll) comes before its suite.
#   scripts/wine/run-tests.sh
# Build folders: build-win64 and build-win32, or $LEXORA_WIN64_BUILD and
# $LEXORA_WIN32_BUILD. With $LEXORA_DICT_FILE naming a natively built
# dmlex.dic, both builds put it next to their Lexora.DLL as its default.
# A machine that cannot run the 32-bit Wine fails here, naming what is
# missing (scripts/setup.sh, run as root, sets it up).
set -euo pipefail
cd "$(dirname "$0")/../.."
b64=${LEXORA_WIN64_BUILD:-build-win64}
b32=${LEXORA_WIN32_BUILD:-build-win32}
jobs=${LEXORA_JOBS:-3}
dict=()
if [ -n "${LEXORA_DICT_FILE:-}" ]; then
  dict=(-DLEXORA_DICT_FILE="$(realpath "$LEXORA_DICT_FILE")")
fi
# Line tables only: full debug information doubles the cost of compiling
# a test file, and the level of -g never changes the code generated.
flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
       -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
now() { date +%s; }
fail() { echo "run-tests: $*" >&2; exit 1; }

scripts/wine/check-i386.sh

start=$(now)
cmake --no-warn-unused-cli -S . -B "$b32" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DLEXORA_DEFAULT_DICT=OFF -DLEXORA_BUILD_BENCH=OFF "${flags[@]}" "${dict[@]}" >/dev/null
cmake --build "$b32" -- -j"$jobs"
echo "--- i686 build: $(($(now) - start)) s"
scripts/wine/check-module.sh "$b32/bin/Lexora.DLL" i686

# The i686 suite, which runs about four times slower under emulation,
# starts while the x86_64 build is made. Its output is kept in a file and
# shown when it ends.
suite() {  # suite ARCH BUILD PREFIX-KIND
  local start status
  start=$(now)
  (
    source scripts/wine/prefix.sh "$2/wineprefix" "$3"
    echo "--- $1 prefix ready: $(($(now) - start)) s"
    cd "$2"
    ctest --output-on-failure -j"$jobs"
  ) && status=0 || status=$?
  echo "--- $1 suite: $(($(now) - start)) s, exit status $status"
  return $status
}
log32=$b32/suite.log
set -m  # the suite in a process group of its own, to be stopped as one
suite i686 "$b32" win32 >"$log32" 2>&1 &
pid32=$!
set +m
stop32() {
  kill -- -"$pid32" 2>/dev/null || true
  WINEPREFIX=$(realpath -m "$b32/wineprefix") wineserver -k 2>/dev/null || true
}
trap stop32 EXIT

start=$(now)
cmake --no-warn-unused-cli -S . -B "$b64" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DLEXORA_DEFAULT_DICT=OFF -DLEXORA_I686_DLL="$(realpath "$b32/bin/Lexora.DLL")" \
  "${flags[@]}" "${dict[@]}" >/dev/null
cmake --build "$b64" -- -j"$jobs"
echo "--- x86_64 build: $(($(now) - start)) s"
scripts/wine/check-module.sh "$b64/bin/Lexora.DLL" x86_64

status64=0
suite x86_64 "$b64" win64 || status64=$?
status32=0
wait "$pid32" || status32=$?
trap - EXIT
echo "=== the i686 suite (32-bit prefix; log: $log32)"
cat "$log32"
if [ "$status64" -ne 0 ] || [ "$status32" -ne 0 ]; then
  fail "Windows tests failed (x86_64: exit status $status64, i686: exit status $status32)"
fi
