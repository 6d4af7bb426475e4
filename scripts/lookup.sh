#!/bin/bash
# Sets everything up, builds Lexora with its default dictionary and looks
# the given words up in it:  scripts/lookup.sh running wolves
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target lexora dmlex >/dev/null
if [ $# -eq 0 ]; then set -- running; fi
exec build/bin/lexora lookup "$@"
