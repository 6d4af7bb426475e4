// Suggestions for a batch of misses against sdcv's fuzzy look-up, on the
// 1,000 one-edit misspellings of bench/words/misspellings-1000.txt and on
// the realistic misspellings of bench/words/realistic-misspellings.txt
// ("typed<TAB>meant" a line): time per miss, and how often the word meant
// comes first (or among the first five).
//
// In process, the suggestion data is opened as lexora lookup opens it at
// its first miss (the dictionary's companion file), then each miss is one
// query: the figure per miss includes the opening, spread over the batch;
// BM_SuggestBatchFromTheDictionary makes the data from the dictionary
// instead, as where there is no companion file. As whole processes,
// `lexora suggest` is given every miss at once, and so is `sdcv -n -j`,
// each miss with a leading '/' (sdcv's fuzzy search).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "component/suggest_companion.h"
#include "bench/suite.h"
#include "component/suggest.h"

namespace lexora::bench {
namespace {

struct Misspelling {
  std::string typed, meant;
};

enum class Set { kOneEdit, kRealistic };

const char* FileOf(Set set) {
  return set == Set::kOneEdit ? "misspellings-1000.txt"
                              : "realistic-misspellings.txt";
}

const std::vector<Misspelling>& Misspellings(Set set = Set::kOneEdit) {
  static std::vector<Misspelling> lists[2];
  static bool read[2] = {false, false};
  const int i = set == Set::kOneEdit ? 0 : 1;
  if (!read[i]) {
    read[i] = true;
    for (const std::string& line : WordList(FileOf(set))) {
      const size_t tab = line.find('\t');
      if (tab != std::string::npos)
        lists[i].push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
  }
  return lists[i];
}

bool SameButCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] | 0x20) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] | 0x20) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The share (percent) of misses whose word meant is the first answer,
// among the first five, and among all (lexora suggest gives five, sdcv up
// to ten); answers[i] are the answers for miss i, best first.
void Shares(benchmark::State& state,
            const std::vector<std::vector<std::string>>& answers,
            Set set = Set::kOneEdit) {
  const std::vector<Misspelling>& misses = Misspellings(set);
  int first = 0, five = 0, any = 0;
  for (size_t i = 0; i < misses.size() && i < answers.size(); ++i) {
    for (size_t k = 0; k < answers[i].size(); ++k) {
      if (!SameButCase(answers[i][k], misses[i].meant)) continue;
      first += k == 0;
      five += k < 5;
      ++any;
      break;
    }
  }
  state.counters["first_pct"] = 100.0 * first / static_cast<double>(misses.size());
  state.counters["top5_pct"] = 100.0 * five / static_cast<double>(misses.size());
  state.counters["any_pct"] = 100.0 * any / static_cast<double>(misses.size());
  state.counters["misses"] = static_cast<double>(misses.size());
}

// `lexora suggest` writes "WORD: FIRST, SECOND, ..." a line.
std::vector<std::vector<std::string>> OurAnswers(const std::string& out) {
  std::vector<std::vector<std::string>> answers;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> words;
    size_t colon = line.find(": ");
    for (size_t from = colon == std::string::npos ? line.size() : colon + 2;
         from < line.size();) {
      size_t comma = line.find(", ", from);
      if (comma == std::string::npos) comma = line.size();
      words.push_back(line.substr(from, comma - from));
      from = comma + 2;
    }
    answers.push_back(std::move(words));
  }
  return answers;
}

// `sdcv -j` writes a JSON array a word: {"dict": ..., "word": ...,
// "definition": ...} for each answer, best first.
std::vector<std::vector<std::string>> SdcvAnswers(const std::string& out) {
  static const std::string kKey = "\"word\":\"";
  std::vector<std::vector<std::string>> answers;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    std::vector<std::string> words;
    for (size_t k = out.find(kKey, at); k < end; k = out.find(kKey, k + 1)) {
      std::string w;
      for (size_t i = k + kKey.size(); i < end && out[i] != '"'; ++i) {
        if (out[i] == '\\' && i + 1 < end) ++i;
        w += out[i];
      }
      words.push_back(w);
    }
    answers.push_back(std::move(words));
    at = end + 1;
  }
  return answers;
}

void BM_SuggestBatch(benchmark::State& state, bool fromTheDictionary) {
  const std::vector<Misspelling>& misses = Misspellings();
  if (misses.empty()) {
    state.SkipWithError("no misspellings to look up");
    return;
  }
  std::vector<std::vector<std::string>> answers;
  for (auto _ : state) {
    std::unique_ptr<tools::SuggestionIndex> index;
    std::string note, error;
    if (fromTheDictionary) {
      std::string data;
      if (tools::MakeSuggestionData(SuitePaths().dict, nullptr, &data, &error))
        index = tools::SuggestionIndex::Over(
            SuggestionData::FromBytes(std::move(data), nullptr, &error));
    } else {
      index = tools::SuggestionIndex::ForDictionary(SuitePaths().dict, &note);
    }
    if (index == nullptr || !note.empty()) {
      state.SkipWithError(("cannot read the suggestion data: " + note + error).c_str());
      return;
    }
    answers.clear();
    for (const Misspelling& m : misses) answers.push_back(index->Suggest(m.typed, 5));
    benchmark::DoNotOptimize(answers.data());
  }
  Shares(state, answers);
}
BENCHMARK_CAPTURE(BM_SuggestBatch, companion, false)
    ->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_SuggestBatch, from_the_dictionary, true)
    ->Unit(benchmark::kMillisecond)->Iterations(2);

enum class Tool { kLexora, kSdcv };

std::vector<std::string> SuggestCommand(Tool tool, Set set) {
  const Paths& p = SuitePaths();
  std::vector<std::string> argv;
  if (tool == Tool::kLexora)
    argv = {p.lexora, "suggest", "--dict", p.dict};
  else
    argv = {p.sdcv, "-n", "-j", "-x", "--data-dir", p.stardict};
  for (const Misspelling& m : Misspellings(set))
    argv.push_back(tool == Tool::kLexora ? m.typed : "/" + m.typed);
  return argv;
}

void BM_SuggestProcess(benchmark::State& state, Tool tool, Set set) {
  if (Misspellings(set).empty()) {
    state.SkipWithError("no misspellings to look up");
    return;
  }
  const std::vector<std::string> argv = SuggestCommand(tool, set);
  // The answers, from a run that also warms the caches (sdcv writes an
  // index cache next to the dictionary on its first run).
  int status = -1;
  const std::string out = OutputOf(argv, &status);
  if (status < 0 || status > 1) {
    state.SkipWithError(("cannot run " + argv[0]).c_str());
    return;
  }
  for (auto _ : state) {
    const ProcessRun run = RunProcess(argv, "");
    if (!run.ok) {
      state.SkipWithError(("cannot run " + argv[0]).c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
  }
  Shares(state, tool == Tool::kLexora ? OurAnswers(out) : SdcvAnswers(out), set);
}
BENCHMARK_CAPTURE(BM_SuggestProcess, lexora, Tool::kLexora, Set::kOneEdit)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuggestProcess, sdcv, Tool::kSdcv, Set::kOneEdit)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuggestProcess, realistic_lexora, Tool::kLexora, Set::kRealistic)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuggestProcess, realistic_sdcv, Tool::kSdcv, Set::kRealistic)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lexora::bench
