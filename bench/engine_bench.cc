// Engine lookups as the component makes them: a size call and a fill call
// per word, on a dictionary written by our writer.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/bench_files.h"
#include "engine/dict_engine.h"

namespace {

void BM_Lookup(benchmark::State& state, bool stored) {
  const auto& d = lexora::bench::Dictionary(static_cast<int>(state.range(0)));
  CDictEngine engine;
  if (engine.Open(d.path.c_str()) != DICT_OK) {
    state.SkipWithError("cannot open the dictionary");
    return;
  }
  std::vector<std::string> words = d.words;
  if (!stored) {
    for (std::string& w : words) w += "qz";  // resolved to a neighbour
  }
  std::mt19937 random(3);
  std::vector<unsigned char> buffer(8192);
  int64_t found = 0;
  for (auto _ : state) {
    const std::string& w = words[random() % words.size()];
    int size = 0;
    // The first call, with no buffer, only reports the size the entry needs; the second fills the
    // buffer, and only when that size fits its 8,192 bytes, so a larger entry is not counted as
    // found.
    if (engine.Lookup(w.c_str(), nullptr, &size, 0) == DICT_OK &&
        size <= static_cast<int>(buffer.size()) &&
        engine.Lookup(w.c_str(), buffer.data(), &size, 0) == DICT_OK)
      ++found;
  }
  // With kAvgIterations the counter is divided by the iteration count, so it shows the share of
  // look-ups found, from 0 to 1.
  state.counters["found"] = benchmark::Counter(
      static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_Open(benchmark::State& state) {
  const auto& d = lexora::bench::Dictionary(static_cast<int>(state.range(0)));
  // Each iteration builds a new engine and opens the file; the engine is destroyed at the end of
  // the iteration, inside the timed loop.
  for (auto _ : state) {
    CDictEngine engine;
    benchmark::DoNotOptimize(engine.Open(d.path.c_str()));
  }
}

BENCHMARK_CAPTURE(BM_Lookup, stored, true)->Arg(1000)->Arg(50000);
BENCHMARK_CAPTURE(BM_Lookup, near, false)->Arg(50000);
BENCHMARK(BM_Open)->Arg(50000);

}  // namespace
