// What a library handle's lock costs a program with one thread: the same
// look-ups and texts through liblexora (a lock and the calling thread's
// record on every call) and through the lexicon it stands on (neither),
// on a dictionary written by our writer.
#include <lexora/lexora.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "bench/bench_files.h"
#include "component/lexicon.h"

namespace {

constexpr int kWords = 20000;

void BM_LexiconLookup(benchmark::State& state) {
  const auto& d = lexora::bench::Dictionary(kWords);
  lexora::Lexicon lexicon;
  std::string why;
  if (lexicon.Open(d.path, &why) != lexora::Lexicon::OpenStatus::kOpened) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::mt19937 random(3);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string& w = d.words[random() % d.words.size()];
    const lexora::LexiconAnswer a = lexicon.LookUp(w, 0);
    bytes += a.title.size() + a.explain.size();
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_LexiconLookup);

void BM_LibraryLookup(benchmark::State& state) {
  const auto& d = lexora::bench::Dictionary(kWords);
  lexora_dictionary* handle = nullptr;
  if (lexora_open(d.path.c_str(), &handle) != LEXORA_OK) {
    state.SkipWithError("cannot open the dictionary");
    return;
  }
  std::mt19937 random(3);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string& w = d.words[random() % d.words.size()];
    if (lexora_lookup(handle, w.c_str(), 0) == LEXORA_OK)
      bytes += std::string(lexora_title(handle)).size() +
               std::string(lexora_explain(handle)).size();
  }
  benchmark::DoNotOptimize(bytes);
  lexora_close(handle);
}
BENCHMARK(BM_LibraryLookup);

// A call that does no work but take the lock and find the thread's
// record: the lock's whole cost.
void BM_LibraryLockOnly(benchmark::State& state) {
  const auto& d = lexora::bench::Dictionary(kWords);
  lexora_dictionary* handle = nullptr;
  if (lexora_open(d.path.c_str(), &handle) != LEXORA_OK) {
    state.SkipWithError("cannot open the dictionary");
    return;
  }
  int kind = 0;
  for (auto _ : state) kind += lexora_match_kind(handle);
  benchmark::DoNotOptimize(kind);
  lexora_close(handle);
}
BENCHMARK(BM_LibraryLockOnly);

}  // namespace
