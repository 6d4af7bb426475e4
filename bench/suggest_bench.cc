// Suggestions for a batch of misses on the default dictionary, as lexora
// lookup makes them: the index is built when the first miss needs it, then
// each miss is one query. The batch is the 1,000 one-edit misspellings of
// bench/words/misspellings-1000.txt; the figure per miss includes the
// index, spread over the batch.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "component/suggest.h"

namespace {

std::vector<std::string> Misspellings() {
  std::vector<std::string> words;
  std::ifstream in(LEXORA_SOURCE_DIR "/bench/words/misspellings-1000.txt");
  for (std::string line; std::getline(in, line);)
    words.push_back(line.substr(0, line.find('\t')));
  return words;
}

void BM_SuggestBatchOfMisses(benchmark::State& state) {
  const std::vector<std::string> misses = Misspellings();
  if (misses.empty()) {
    state.SkipWithError("no misspellings to look up");
    return;
  }
  size_t suggested = 0;
  for (auto _ : state) {
    std::vector<lexora::tools::SuggestionIndex::HeadWord> words;
    std::string error;
    if (!lexora::tools::ReadHeadWordsForSuggestions(LEXORA_DEFAULT_DICT_PATH,
                                                    &words, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const lexora::tools::SuggestionIndex index(std::move(words));
    for (const std::string& w : misses) suggested += index.Suggest(w, 5).size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(misses.size()));
  state.counters["per_miss_us"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * misses.size(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
  benchmark::DoNotOptimize(suggested);
}
BENCHMARK(BM_SuggestBatchOfMisses)->Unit(benchmark::kMillisecond)->UseRealTime();

// One query once the index is built.
void BM_SuggestOneMiss(benchmark::State& state) {
  const std::vector<std::string> misses = Misspellings();
  std::vector<lexora::tools::SuggestionIndex::HeadWord> words;
  std::string error;
  if (misses.empty() || !lexora::tools::ReadHeadWordsForSuggestions(
                            LEXORA_DEFAULT_DICT_PATH, &words, &error)) {
    state.SkipWithError("no dictionary or no misspellings");
    return;
  }
  const lexora::tools::SuggestionIndex index(std::move(words));
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(index.Suggest(misses[i++ % misses.size()], 5));
}
BENCHMARK(BM_SuggestOneMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
