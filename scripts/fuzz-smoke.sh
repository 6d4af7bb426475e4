#!/bin/bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), runs each on its seeds and on every input
# that once found a fault (fuzz/regressions/TARGET/), then fuzzes each for
# a short while, as many at once as there are cores. Fails when a run
# finds a fault, keeping the input in the build folder's crashes/; prints
# each target's runs, speed and coverage.
#   scripts/fuzz-smoke.sh
# Build folder: build-fuzz, or $LEXORA_FUZZ_BUILD. Seconds of fuzzing per
# target: $LEXORA_FUZZ_SECONDS (30). Runs at once: $LEXORA_JOBS (cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${LEXORA_FUZZ_BUILD:-build-fuzz}
seconds=${LEXORA_FUZZ_SECONDS:-30}
jobs=${LEXORA_JOBS:-$(nproc)}
targets=(engine dictionary reader source roundtrip reference protocol dictd stardict
         strategies companion)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXORA_FUZZ=ON \
  -DLEXORA_BUILD_TESTS=OFF -DLEXORA_BUILD_BENCH=OFF \
  -DLEXORA_DEFAULT_DICT=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/lexora_fuzz_seeds" "$work/seeds"

# The corpus a target starts from: the three on dictionary files share one.
seeds_of() {
  case $1 in
    engine | dictionary | roundtrip) echo engine ;;
    *) echo "$1" ;;
  esac
}

# Runs target on the inputs that once found a fault, then fuzzes it from
# its seeds; the exit status tells whether all held.
smoke() {
  local t=$1 bin=$build/bin/fuzz_$1 log=$work/$1.log
  local regressions=(fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ]; then
    "$bin" "${regressions[@]}" >"$log.regressions" 2>&1 || {
      echo "fuzz_$t: an input of fuzz/regressions/$t fails again" >"$log"
      cat "$log.regressions" >>"$log"
      return 1
    }
  fi
  mkdir -p "$work/corpus-$t"
  cp "$work/seeds/$(seeds_of "$t")"/* "$work/corpus-$t/"
  "$bin" "$work/corpus-$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/crash-$t-" >"$log" 2>&1
}

pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  smoke "$t" &
  pids+=("$!")
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t.log")
    cov=$(grep -o 'cov: [0-9]*' "$work/$t.log" | tail -1 | cut -d' ' -f2)
    printf 'fuzz_%-11s %8s runs %6s/s  coverage %s\n' "$t" "$runs" "$speed" "$cov"
  else
    failed=1
    echo "fuzz_$t: FAILED" >&2
    tail -n 40 "$work/$t.log" >&2
    mkdir -p "$build/crashes"
    cp "$work"/crash-"$t"-* "$build/crashes/" 2>/dev/null &&
      echo "the input is kept in $build/crashes/" >&2
  fi
done
exit "$failed"
