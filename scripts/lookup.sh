#!/bin/bash
# Sets everything up, builds Lexora with its default dictionary and looks
# the given words up in it:  scripts/lookup.sh running wolves
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --no-wine32
mkdir -p build
if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build --target lexora dmlex; } >build/setup.log 2>&1; then
  cat build/setup.log >&2
  echo "lookup.sh: the build failed (log: build/setup.log)" >&2
  exit 2
fi
if [ $# -eq 0 ]; then set -- running; fi
exec build/bin/lexora lookup "$@"
