#!/bin/bash
# A long fuzzing campaign: every target for a given time, a few at once,
# each going on after a fault (libFuzzer's fork mode), with its corpus kept
# in the build folder's campaign/TARGET so that a later campaign goes on
# from it. Prints for each target its runs, coverage, corpus and the faults
# found, whose inputs are in campaign/ as crash-*, timeout-* and oom-*.
#   scripts/fuzz-campaign.sh [MINUTES [AT_ONCE]]      (60 minutes, 2 at once)
# Build folder: build-fuzz, or $LEXORA_FUZZ_BUILD (built as fuzz-smoke.sh
# builds it). fuzz_dictionary runs twice, the second time with the texts
# read in code page 936.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${LEXORA_FUZZ_BUILD:-build-fuzz}
minutes=${1:-60}
at_once=${2:-2}
runs=(engine dictionary dictionary:936 reader source roundtrip reference protocol strategies)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXORA_FUZZ=ON \
  -DLEXORA_BUILD_TESTS=OFF -DLEXORA_BUILD_BENCH=OFF \
  -DLEXORA_DEFAULT_DICT=OFF >/dev/null
cmake --build "$build" -j "$at_once" --target fuzz >/dev/null
out=$build/campaign
mkdir -p "$out"
[ -d "$out/seeds" ] || "$build/bin/lexora_fuzz_seeds" "$out/seeds"

campaign() {
  local run=$1 t=${1%%:*} cp=1252 seeds=$1
  [ "$run" != "$t" ] && cp=${run#*:}
  case $t in engine | dictionary | roundtrip) seeds=engine ;; *) seeds=$t ;; esac
  local corpus=$out/${run/:/-}
  if [ ! -d "$corpus" ]; then
    mkdir -p "$corpus"
    cp "$out/seeds/$seeds"/* "$corpus/"
  fi
  LEXORA_CODEPAGE=$cp "$build/bin/fuzz_$t" "$corpus" -fork=1 -ignore_crashes=1 \
    -ignore_ooms=1 -ignore_timeouts=1 -max_total_time=$((minutes * 60)) \
    -artifact_prefix="$out/" >"$out/${run/:/-}.log" 2>&1 || true
}

for run in "${runs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  campaign "$run" &
done
wait
for run in "${runs[@]}"; do
  log=$out/${run/:/-}.log
  last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
  printf 'fuzz_%-15s %s\n' "$run" "${last:-no progress line; see $log}"
done
ls "$out" | grep -E '^(crash|timeout|oom|leak)-' || echo "no faults found"
