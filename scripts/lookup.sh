#!/bin/bash
# Sets everything up, builds Lexora with its default dictionary and looks
# the given words up in it:  scripts/lookup.sh running wolves
# Each step is told on standard error; standard output holds the answer
# alone. A fresh build/ is configured without the tests and benchmarks;
# what it builds is everything `cmake --install build` and
# scripts/package.sh need.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "lookup: $*" >&2; }
say "setting up: the Debian packages the build needs (scripts/setup.sh)"
scripts/setup.sh --no-wine32
mkdir -p build
options=()
if [ ! -f build/CMakeCache.txt ]; then
  options=(-DLEXORA_BUILD_TESTS=OFF -DLEXORA_BUILD_BENCH=OFF)
fi
say "configuring build/ (cmake${options[*]:+ ${options[*]}})"
if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" \
       >build/setup.log 2>&1; then
  cat build/setup.log >&2
  say "configuring failed (log: build/setup.log)"
  exit 2
fi
say "building the tool, the library, the Python module and the default dictionary (about two minutes the first time; log: build/setup.log)"
if ! cmake --build build >>build/setup.log 2>&1; then
  tail -40 build/setup.log >&2
  say "the build failed (log: build/setup.log)"
  exit 2
fi
if [ $# -eq 0 ]; then set -- running; fi
say "looking up: $*"
exec build/bin/lexora lookup "$@"
