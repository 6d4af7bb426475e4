#!/bin/bash
# Builds Lexora in release mode and runs the benchmark suite, which ends
# with one table: each measurement beside its baseline, the ratio and the
# goal (docs/performance.md explains every row).
#
#   scripts/bench.sh [lexora_bench options] [Google Benchmark flags]
#
# e.g. --benchmark_filter=Default_stored to run part of it, --no-memory to
# leave out the memory probes. LEXORA_BENCH_BUILD names the build folder
# (default build-release), LEXORA_JOBS the number of compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

BUILD=${LEXORA_BENCH_BUILD:-build-release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLEXORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${LEXORA_JOBS:-$(nproc)}" \
  --target lexora_bench lexora dmlex wn_stardict
"$BUILD/bin/lexora_bench" --benchmark_color=false "$@"
