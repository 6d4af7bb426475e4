#!/bin/bash
# Sets everything up and runs every test: the native build with its unit
# and end-to-end tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Debian package (installed on this machine,
# used and removed again), and the Windows builds (x86_64 run under Wine,
# i686 checked statically).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

JOBS=$(nproc)
step() { printf '\n=== %s\n' "$*"; }

step "native build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

step "sanitizer build and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEXORA_SANITIZE=ON \
  -DLEXORA_DEFAULT_DICT=OFF -DLEXORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
ctest --test-dir build-asan --output-on-failure -j "$JOBS"

step "the default dictionary"
build/bin/lexora check build/bin/dmlex.dic
build/bin/lexora lookup running wolves churches mice went

step "the Debian package (installed, used and removed again)"
scripts/package-test.sh build

step "Windows builds (x86_64 under Wine, i686 checked statically)"
LEXORA_DICT_FILE=build/bin/dmlex.dic LEXORA_JOBS="$JOBS" scripts/wine/run-tests.sh

step "all tests passed"
