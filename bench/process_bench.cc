// Whole processes: a one-word `lexora lookup` (a word found, and a
// misspelling that is not, which is answered with suggestions) and a
// 10,000-word `lexora lookup --json` against sdcv on a StarDict copy of the
// same WordNet data.
// Each is run once before it is timed, so that both start from warm
// caches (sdcv writes an index cache next to the dictionary on its first
// run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/suite.h"

namespace lexora::bench {
namespace {

enum class Tool { kLexora, kSdcv };
enum class Job { kOneWord, kOneMiss, kBatch };

constexpr const char* kOneWord = "running";
// A misspelling neither holds: sdcv falls back on its fuzzy search,
// lexora lookup suggests.
constexpr const char* kOneMiss = "recieve";

std::vector<std::string> Command(Tool tool, Job job) {
  const Paths& p = SuitePaths();
  if (tool == Tool::kLexora) {
    std::vector<std::string> argv = {p.lexora, "lookup", "--dict", p.dict};
    if (job == Job::kOneWord) {
      argv.push_back(kOneWord);
    } else if (job == Job::kOneMiss) {
      argv.push_back(kOneMiss);
    } else {
      argv.push_back("--json");
    }
    return argv;
  }
  // -x: only the copy in the data folder; without -n sdcv reads its words
  // from standard input.
  std::vector<std::string> argv = {p.sdcv, "-x", "--data-dir", p.stardict};
  if (job != Job::kBatch) {
    argv.push_back("-n");
    argv.push_back(job == Job::kOneWord ? kOneWord : kOneMiss);
  }
  return argv;
}

void BM_Process(benchmark::State& state, Tool tool, Job job) {
  const std::vector<std::string> argv = Command(tool, job);
  const std::string input =
      job == Job::kBatch ? SuitePaths().words + "/batch.txt" : std::string();
  const ProcessRun warm = RunProcess(argv, input);
  if (!warm.ok || warm.status > 1) {
    state.SkipWithError(("cannot run " + argv[0]).c_str());
    return;
  }
  long peak = 0;
  for (auto _ : state) {
    const ProcessRun run = RunProcess(argv, input);
    if (!run.ok) {
      state.SkipWithError(("cannot run " + argv[0]).c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKib);
  }
  state.counters["peak_kib"] = static_cast<double>(peak);
  if (job == Job::kBatch)
    state.counters["words"] = static_cast<double>(WordList("batch.txt").size());
}

BENCHMARK_CAPTURE(BM_Process, lexora_one_word, Tool::kLexora, Job::kOneWord)
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, sdcv_one_word, Tool::kSdcv, Job::kOneWord)
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, lexora_one_miss, Tool::kLexora, Job::kOneMiss)
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, sdcv_one_miss, Tool::kSdcv, Job::kOneMiss)
    ->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, lexora_batch, Tool::kLexora, Job::kBatch)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, sdcv_batch, Tool::kSdcv, Job::kBatch)
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lexora::bench
