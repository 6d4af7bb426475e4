#!/bin/bash
# Sets everything up and runs every test: the native build with its unit
# and end-to-end tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests that start threads under
# ThreadSanitizer, a short run of every fuzz target, the Debian package
# (installed on this machine, used and removed again), and the Windows
# builds, each run under Wine (x86_64 in a 64-bit prefix, i686 in a 32-bit
# one). Every step prints its wall time, and the run ends with the total.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=$(nproc)
clock() { date +%s; }
duration() {
  local s=$(($(clock) - $1))
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}
run_start=$(clock)
step_name=
step_end() {
  if [ -n "$step_name" ]; then
    printf '=== %s: %s\n' "$step_name" "$(duration "$step_start")"
  fi
  step_name=
}
step() {
  step_end
  step_name=$*
  step_start=$(clock)
  printf '\n=== %s\n' "$*"
}
finish() {
  local status=$?
  if [ "$status" -ne 0 ] && [ -n "$step_name" ]; then
    step_name="$step_name (failed, exit status $status)"
  fi
  step_end
  printf '=== total: %s\n' "$(duration "$run_start")"
}
trap finish EXIT

step "set-up"
scripts/setup.sh

step "native build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

step "sanitizer build and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEXORA_SANITIZE=ON \
  -DLEXORA_DEFAULT_DICT=OFF -DLEXORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
ctest --test-dir build-asan --output-on-failure -j "$JOBS"

step "ThreadSanitizer build and the tests that start threads"
# The tests that start threads: the file-access library's (its handle
# table and the page cache its handles share), the engines that share
# blocks on one file, one library handle shared by threads, and every
# other test with "Thread" in its name.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXORA_TSAN=ON \
  -DLEXORA_DEFAULT_DICT=OFF -DLEXORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$JOBS" --target xfile_tests engine_tests library_tests
export TSAN_OPTIONS=halt_on_error=1
build-tsan/bin/xfile_tests --gtest_brief=1
build-tsan/bin/engine_tests --gtest_brief=1 \
  --gtest_filter='*Thread*:*EnginesOnOneFileAnswerAlike*'
build-tsan/bin/library_tests --gtest_brief=1 --gtest_filter='*Thread*'
unset TSAN_OPTIONS

step "fuzz targets: the inputs that once found faults, then 30 s of fuzzing each"
LEXORA_JOBS="$JOBS" scripts/fuzz-smoke.sh

step "the default dictionary"
build/bin/lexora check build/bin/dmlex.dic
build/bin/lexora lookup running wolves churches mice went

step "the Debian package (installed, used and removed again)"
scripts/package-test.sh build

step "Windows builds, x86_64 and i686, each run under Wine"
LEXORA_DICT_FILE=build/bin/dmlex.dic LEXORA_JOBS="$JOBS" scripts/wine/run-tests.sh

step_end
printf '\n=== all tests passed\n'
