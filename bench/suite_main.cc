// The benchmark suite: runs every benchmark of this program (Google
// Benchmark's own flags apply, e.g. --benchmark_filter), then prints one
// table with each measurement beside its baseline, the ratio and the goal.
//
//   lexora_bench [--dict=FILE] [--lexora=PROGRAM] [--stardict=DIR]
//                [--sdcv=PROGRAM] [--words=DIR] [--no-memory]
//                [benchmark flags]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/suite.h"

namespace lexora::bench {
namespace {

// Every run, by name, as the console reporter also shows it.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the output is read in files and logs as often as on a
  // terminal.
  CollectingReporter() : ConsoleReporter(OO_Tabular) {}

  // Keeps each finished run under its full benchmark name, then passes the runs on, so the console
  // shows its usual output while the summary table can still find every run afterwards.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Only plain iteration runs are kept: aggregate rows (mean, median and so on) are left out,
      // and so are runs that ended with SkipWithError. A missing run later shows as "n/a" instead
      // of a figure taken from an empty run. With repetitions, emplace keeps the first run stored
      // under a name and drops later ones.
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        runs_.emplace(r.benchmark_name(), r);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The first run whose name begins with prefix (and ends with suffix),
  // or null.
  const Run* Find(const std::string& prefix, const std::string& suffix = "") const {
    // The map is walked in name order, so "first" means first by sorting, not first run. For
    // example, "BM_Browse/..." sorts before "BM_BrowseBaseline" because '/' comes before 'B', so
    // Find("BM_Browse") returns the walk, not the baseline.
    for (const auto& [name, run] : runs_) {
      // rfind(prefix, 0) == 0 is a starts-with test. The size check keeps the suffix compare
      // inside the name. An empty suffix matches every name.
      if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return &run;
    }
    return nullptr;
  }

 private:
  // Keyed by benchmark_name(), which includes the capture name and options such as
  // "/iterations:3/manual_time", which is why lookups go by prefix.
  std::map<std::string, Run> runs_;
};

// Time per operation: wall time for threads and whole processes, CPU time
// for the rest, which on a machine shared with other work is the steadier
// figure.
double NanosPerOp(const benchmark::BenchmarkReporter::Run* r) {
  // NaN flows through every later division, and each formatter prints it as "n/a", so a missing
  // run or an empty run never becomes a division by zero in the table.
  if (r == nullptr || r->iterations == 0) return NAN;
  const std::string name = r->benchmark_name();
  // Google Benchmark appends these suffixes to runs set with UseRealTime or UseManualTime; manual
  // times are collected into the real-time total.
  const bool wall = name.find("/real_time") != std::string::npos ||
                    name.find("/manual_time") != std::string::npos;
  // Accumulated times are seconds over all iterations. For example, 0.6 s over 3 iterations gives
  // 2e8 ns, which is 200 ms per iteration.
  return (wall ? r->real_accumulated_time : r->cpu_accumulated_time) * 1e9 /
         static_cast<double>(r->iterations);
}

// NaN when the run is missing or never set that counter, for example "misses" on a run that did
// not call Shares.
double Counter(const benchmark::BenchmarkReporter::Run* r, const char* name) {
  if (r == nullptr) return NAN;
  auto it = r->counters.find(name);
  return it == r->counters.end() ? NAN : it->second.value;
}

// Picks the unit by magnitude. For example, 850 gives "850 ns", 1,234,567 gives "1.23 ms" and
// 2.5e9 gives "2.50 s".
std::string Time(double ns) {
  if (std::isnan(ns)) return "n/a";
  char s[32];
  if (ns < 1e3)
    std::snprintf(s, sizeof(s), "%.0f ns", ns);
  else if (ns < 1e6)
    std::snprintf(s, sizeof(s), "%.2f us", ns / 1e3);
  else if (ns < 1e9)
    std::snprintf(s, sizeof(s), "%.2f ms", ns / 1e6);
  else
    std::snprintf(s, sizeof(s), "%.2f s", ns / 1e9);
  return s;
}

// The format must take exactly one double. The 32-byte buffer truncates longer output.
std::string Number(double v, const char* format) {
  if (std::isnan(v)) return "n/a";
  char s[32];
  std::snprintf(s, sizeof(s), format, v);
  return s;
}

// A negative value comes from ProbeMemory's -1 on failure and shows as "n/a". For example, 20480
// KiB gives "20.0 MiB".
std::string MiB(double kib) {
  return kib < 0 || std::isnan(kib) ? "n/a" : Number(kib / 1024, "%.1f MiB");
}

// The six table columns. A "what" that starts with '#' marks a section heading instead of a
// measurement.
struct Row {
  std::string what, ours, baseline, ratio, goal, met;
};

class Table {
 public:
  // The leading '#' tells Print to drop it and show "**title**" alone in the first column, with
  // the other cells empty.
  void Section(const std::string& title) {
    rows_.push_back({"#**" + title + "**", "", "", "", "", ""});
  }

  // A ratio row: ours / baseline against an upper bound (or, with atLeast,
  // a lower bound); a bound of 0 shows the ratio without a goal.
  void Ratio(const std::string& what, const std::string& ours,
             const std::string& baseline, double ratio, double bound,
             bool atLeast = false) {
    // Both stay empty when bound is 0 or less, so the row shows only the ratio.
    std::string goal, met;
    // For example, ratio 1.40 with bound 1.5 gives "<= 1.5x" and "met". With atLeast and bound 10,
    // a ratio of 8 gives ">= 10x" and "NOT met".
    if (bound > 0) {
      goal = (atLeast ? ">= " : "<= ") + Number(bound, "%.2gx");
      met = std::isnan(ratio) ? "n/a"
            : (atLeast ? ratio >= bound : ratio <= bound) ? "met"
                                                          : "NOT met";
    }
    rows_.push_back({what, ours, baseline, Number(ratio, "%.2fx"), goal, met});
  }

  // For rows whose cells the caller formats itself, such as absolute goals or percentages with no
  // ratio.
  void Plain(const std::string& what, const std::string& ours,
             const std::string& baseline, const std::string& ratio,
             const std::string& goal, const std::string& met) {
    rows_.push_back({what, ours, baseline, ratio, goal, met});
  }

  // Prints a pipe table in two passes: the first finds each column's width over all rows and the
  // header, and the second prints the header, the dash rule and the rows padded to those widths.
  void Print() const {
    const char* header[] = {"what", "ours", "baseline", "ratio", "goal", ""};
    size_t w[6] = {};
    auto widen = [&](const Row& r) {
      const std::string* c[] = {&r.what, &r.ours, &r.baseline, &r.ratio, &r.goal, &r.met};
      // Widths are counted in bytes of each cell string.
      for (int i = 0; i < 6; ++i) w[i] = std::max(w[i], c[i]->size());
    };
    for (const Row& r : rows_) widen(r);
    for (int i = 0; i < 6; ++i) w[i] = std::max(w[i], std::strlen(header[i]));
    auto line = [&](const std::string* c) {
      // Text columns (what, goal, met) are left-aligned; the three figure columns are
      // right-aligned.
      std::printf("| %-*s | %*s | %*s | %*s | %-*s | %-*s |\n", int(w[0]), c[0].c_str(),
                  int(w[1]), c[1].c_str(), int(w[2]), c[2].c_str(), int(w[3]),
                  c[3].c_str(), int(w[4]), c[4].c_str(), int(w[5]), c[5].c_str());
    };
    std::printf("\n");
    const std::string h[] = {header[0], header[1], header[2], header[3], header[4], header[5]};
    line(h);
    // The dash row sits between the header and the body, as a Markdown table expects.
    const std::string dash[] = {std::string(w[0], '-'), std::string(w[1], '-'),
                                std::string(w[2], '-'), std::string(w[3], '-'),
                                std::string(w[4], '-'), std::string(w[5], '-')};
    line(dash);
    for (const Row& r : rows_) {
      // Section rows print the title without the '#' marker and with empty cells.
      if (r.what[0] == '#') {
        const std::string c[] = {r.what.substr(1), "", "", "", "", ""};
        line(c);
      } else {
        const std::string c[] = {r.what, r.ours, r.baseline, r.ratio, r.goal, r.met};
        line(c);
      }
    }
  }

 private:
  std::vector<Row> rows_;
};

// Adds rows comparing BM_Host runs for one dictionary tag ("Default" or "Limits") with the map,
// the straightforward path, its own stored-word case, and BM_Open with BM_BareOpen. Run names are
// built as "BM_Host/<tag>_<list>".
void HostRows(Table& t, const CollectingReporter& r, const std::string& dict) {
  struct Kind {
    const char* list;
    const char* what;
    double goal;
  };
  // The goal is an upper bound on ours/map. A goal of 0 (the crowded key) shows the ratio with no
  // goal.
  const Kind kinds[] = {{"stored", "stored word", 3},
                        {"case", "case variant", 3},
                        {"irregular", "irregular form", 3},
                        {"inflected", "inflected word (suffix rules)", 5},
                        {"miss", "miss", 5},
                        {"crowded", "word of the most crowded key", 0}};
  for (const Kind& k : kinds) {
    const auto* ours = r.Find("BM_Host/" + dict + "_" + k.list);
    const auto* map = r.Find("BM_Map/" + dict + "_" + k.list);
    // A row is dropped only when both runs are missing. If only one is missing, its row shows
    // "n/a".
    if (ours == nullptr && map == nullptr) continue;
    const double a = NanosPerOp(ours), b = NanosPerOp(map);
    // For example, 60 ns against a map's 20 ns gives 3.00x, which meets a goal of 3.
    t.Ratio(k.what + std::string(" (vs map)"), Time(a), Time(b), a / b, k.goal);
  }
  for (const char* list : {"stored", "crowded"}) {
    const auto* ours = r.Find("BM_Host/" + dict + "_" + list);
    const auto* plain = r.Find("BM_Straightforward/" + dict + "_" + list);
    if (ours == nullptr || plain == nullptr) continue;
    const double a = NanosPerOp(ours), b = NanosPerOp(plain);
    t.Ratio(std::string(list == std::string("stored") ? "stored word" : "crowded-key word") +
                " (vs the straightforward path, the reference engine)",
            Time(a), Time(b), a / b, 0);
  }
  const auto* crowded = r.Find("BM_Host/" + dict + "_crowded");
  const auto* stored = r.Find("BM_Host/" + dict + "_stored");
  if (crowded != nullptr && stored != nullptr) {
    const double a = NanosPerOp(crowded), b = NanosPerOp(stored);
    t.Ratio("word of the most crowded key (vs a stored word)", Time(a), Time(b),
            a / b, 2);
  }
  const auto* open = r.Find("BM_Open/" + dict);
  const auto* bare = r.Find("BM_BareOpen/" + dict);
  // Only BM_Open is needed. A missing BM_BareOpen leaves the ratio "n/a" while the absolute row is
  // still judged.
  if (open != nullptr) {
    const double a = NanosPerOp(open), b = NanosPerOp(bare);
    t.Ratio("Open (vs open + positional reads of header and tables)", Time(a),
            Time(b), a / b, 0);
    // 0.2e6 ns is the 0.2 ms bound.
    t.Plain("Open, absolute", Time(a), "", "", "< 0.2 ms",
            std::isnan(a) ? "n/a" : a < 0.2e6 ? "met" : "NOT met");
  }
}

std::string Percent(double v) { return Number(v, "%.1f%%"); }

// A share row: ours against a lower bound (percent).
void ShareRow(Table& t, const std::string& what, double ours, double theirs,
              double bound) {
  t.Plain(what, Percent(ours), Percent(theirs), "", Number(bound, ">= %.0f%%"),
          std::isnan(ours) ? "n/a" : ours >= bound ? "met" : "NOT met");
}

// Run names come from the BENCHMARK_CAPTURE names in the suggestion suite. The section appears
// only when the batch run or either process run is present.
void SuggestionRows(Table& t, const CollectingReporter& r) {
  const auto* inProcess = r.Find("BM_SuggestBatch/companion");
  const auto* fromDict = r.Find("BM_SuggestBatch/from_the_dictionary");
  const auto* ours = r.Find("BM_SuggestProcess/lexora");
  const auto* sdcv = r.Find("BM_SuggestProcess/sdcv");
  if (inProcess == nullptr && ours == nullptr && sdcv == nullptr) return;
  t.Section("suggestions for 1,000 one-edit misspellings (vs sdcv's fuzzy look-up, '/WORD')");
  // Divides time per iteration (one whole batch) by the "misses" counter that Shares sets. For
  // example, 50 ms per batch over 1,000 misses gives 50 us per miss.
  auto perMiss = [](const benchmark::BenchmarkReporter::Run* run) {
    return NanosPerOp(run) / Counter(run, "misses");
  };
  const double sdcvMiss = perMiss(sdcv);
  // The goal is under 1 ms per miss.
  auto goal = [](double ns) {
    return std::isnan(ns) ? "n/a" : ns < 1e6 ? "met" : "NOT met";
  };
  if (inProcess != nullptr) {
    const double a = perMiss(inProcess);
    t.Plain("in process: open the suggestion data, then each miss (CPU time per miss)",
            Time(a), Time(sdcvMiss), Number(a / sdcvMiss, "%.3fx"), "< 1 ms", goal(a));
  }
  if (fromDict != nullptr) {
    const double a = perMiss(fromDict);
    t.Plain("the same, the data made from the dictionary (no companion file)",
            Time(a), Time(sdcvMiss), Number(a / sdcvMiss, "%.3fx"), "", "");
  }
  if (ours != nullptr || sdcv != nullptr) {
    const double a = perMiss(ours);
    t.Plain("`lexora suggest MISS...` vs `sdcv -n -j /MISS...`: wall time per miss",
            Time(a), Time(sdcvMiss), Number(a / sdcvMiss, "%.3fx"), "< 1 ms", goal(a));
    // The shares come from the `lexora suggest` process when it ran, and otherwise from the
    // in-process batch, which records the same counters.
    const auto* answers = ours != nullptr ? ours : inProcess;
    ShareRow(t, "the word meant is the first answer", Counter(answers, "first_pct"),
             Counter(sdcv, "first_pct"), 90);
    ShareRow(t, "the word meant is among the first five", Counter(answers, "top5_pct"),
             Counter(sdcv, "top5_pct"), 99);
    t.Plain("the word meant is among all the answers (ours: five, sdcv: up to ten)",
            Percent(Counter(answers, "any_pct")), Percent(Counter(sdcv, "any_pct")), "",
            "", "");
  }
  const auto* real = r.Find("BM_SuggestProcess/realistic_lexora");
  const auto* realSdcv = r.Find("BM_SuggestProcess/realistic_sdcv");
  if (real != nullptr || realSdcv != nullptr) {
    // The misspelling count comes from whichever of the two runs exists, for the section title.
    const double n = Counter(real != nullptr ? real : realSdcv, "misses");
    t.Section("suggestions for " + Number(n, "%.0f") +
              " realistic misspellings (codespell's list, phonetic respellings)");
    const double a = perMiss(real), b = perMiss(realSdcv);
    t.Plain("`lexora suggest MISS...` vs `sdcv -n -j /MISS...`: wall time per miss",
            Time(a), Time(b), Number(a / b, "%.3fx"), "< 1 ms", goal(a));
    ShareRow(t, "the word meant is the first answer", Counter(real, "first_pct"),
             Counter(realSdcv, "first_pct"), 85);
    ShareRow(t, "the word meant is among the first five", Counter(real, "top5_pct"),
             Counter(realSdcv, "top5_pct"), 95);
  }
}

// Builds the whole summary in a fixed order of sections and prints it once. Each block reads only
// runs that exist, so filtered runs leave gaps or "n/a" cells instead of failing.
void PrintTable(const CollectingReporter& r, bool memory) {
  Table t;
  t.Section("default dictionary: host look-ups (Lookup + three getters)");
  HostRows(t, r, "Default");

  {
    const auto* ours = r.Find("BM_Browse");
    const auto* base = r.Find("BM_BrowseBaseline");
    if (ours != nullptr) {
      const double a = NanosPerOp(ours), b = NanosPerOp(base);
      t.Ratio("browse walk: list at a word, 20 steps on, 20 back (vs sorted array)",
              Time(a), Time(b), a / b, 0);
    }
  }

  t.Section("threads: stored words, one object each (map: one shared map)");
  double ours1 = NAN, map1 = NAN;
  // Throughput is 1e9 / ns per look-up. Speed-up is relative to the one-thread run, so if that run
  // is missing every speed-up and ratio is "n/a".
  for (int n : {1, 2, 4, 8}) {
    const std::string suffix = "/threads:" + std::to_string(n);
    const auto* ours = r.Find("BM_Threads<CDictionary>", suffix);
    const auto* map = r.Find("BM_Threads<MapDictionary>", suffix);
    if (ours == nullptr && map == nullptr) continue;
    const double a = 1e9 / NanosPerOp(ours), b = 1e9 / NanosPerOp(map);
    if (n == 1) {
      ours1 = a;
      map1 = b;
    }
    // For example, 8 threads at 6.0x for ours against 5.0x for the map gives 1.20x, which meets
    // the 0.9 lower bound that applies only at 8 threads.
    const double ourUp = a / ours1, mapUp = b / map1;
    const std::string what = std::to_string(n) + (n == 1 ? " thread" : " threads") +
                             ": look-ups/s (speed-up)";
    t.Ratio(what, Number(a / 1e6, "%.2f M/s") + Number(ourUp, " (%.2fx)"),
            Number(b / 1e6, "%.2f M/s") + Number(mapUp, " (%.2fx)"),
            ourUp / mapUp, n == 8 ? 0.9 : 0, true);
  }

  // Each probe starts a child of this program, so --no-memory skips the whole section.
  if (memory) {
    t.Section("peak memory: a process that opens objects and looks up the batch with each");
    // The zero-object probe is the process's own baseline. Subtracting it isolates what the
    // objects add. For example, with 10 MiB empty, 14 MiB with one object and 18 MiB with eight,
    // the gain is 8 against 4, so 2.0x, which is not met against 1.5.
    const double empty = static_cast<double>(ProbeMemory("lexora", 0));
    const double one = static_cast<double>(ProbeMemory("lexora", 1));
    const double eight = static_cast<double>(ProbeMemory("lexora", 8));
    const double map = static_cast<double>(ProbeMemory("map", 1));
    t.Plain("one object (map: the map and one object)", MiB(one), MiB(map), "", "", "");
    t.Ratio("eight objects on one file (vs one), whole process", MiB(eight), MiB(one),
            eight / one, 1.5);
    t.Ratio("eight objects on one file (vs one), above an empty process (" +
                MiB(empty) + ")",
            MiB(eight - empty), MiB(one - empty), (eight - empty) / (one - empty), 1.5);
  }

  t.Section("whole processes against sdcv (StarDict copy of dict-wn)");
  {
    const auto* ours = r.Find("BM_Process/lexora_one_word");
    const auto* sdcv = r.Find("BM_Process/sdcv_one_word");
    if (ours != nullptr || sdcv != nullptr) {
      const double a = NanosPerOp(ours), b = NanosPerOp(sdcv);
      t.Ratio("`lexora lookup running` vs `sdcv -n running`: wall time", Time(a), Time(b),
              a / b, 1);
      // peak_kib values are in KiB, so the 2 MiB allowance is 2048 KiB.
      const double pa = Counter(ours, "peak_kib"), pb = Counter(sdcv, "peak_kib");
      t.Plain("the same: peak memory", MiB(pa), MiB(pb), Number((pa - pb) / 1024, "%+.1f MiB"),
              "<= +2 MiB",
              std::isnan(pa - pb) ? "n/a" : pa - pb <= 2048 ? "met" : "NOT met");
    }
    const auto* miss = r.Find("BM_Process/lexora_one_miss");
    const auto* sdcvMiss = r.Find("BM_Process/sdcv_one_miss");
    // hit comes from the one-word run found above. If that run is missing, the ratio is "n/a".
    if (miss != nullptr) {
      const double a = NanosPerOp(miss), hit = NanosPerOp(ours);
      t.Ratio("`lexora lookup recieve` (a miss, suggestions) vs `lexora lookup running`: wall time",
              Time(a), Time(hit), a / hit, 1.5);
      const double b = NanosPerOp(sdcvMiss);
      t.Ratio("`lexora lookup recieve` vs `sdcv -n recieve` (its fuzzy fallback): wall time",
              Time(a), Time(b), a / b, 1);
      // 8 MiB is 8192 KiB.
      const double pa = Counter(miss, "peak_kib"), ph = Counter(ours, "peak_kib");
      t.Plain("the miss's peak memory vs the hit's", MiB(pa), MiB(ph),
              Number((pa - ph) / 1024, "%+.1f MiB"), "<= +8 MiB",
              std::isnan(pa - ph) ? "n/a" : pa - ph <= 8192 ? "met" : "NOT met");
    }
    const auto* ob = r.Find("BM_Process/lexora_batch");
    const auto* sb = r.Find("BM_Process/sdcv_batch");
    if (ob != nullptr || sb != nullptr) {
      // The word count is read from whichever batch run exists. words/s is words × 1e9 / ns per
      // run, so 1,000 words in 50 ms gives 20,000/s.
      const double words = Counter(ob != nullptr ? ob : sb, "words");
      const double a = words * 1e9 / NanosPerOp(ob), b = words * 1e9 / NanosPerOp(sb);
      t.Ratio("`lexora lookup --json` vs sdcv, " + Number(words, "%.0f") +
                  " words from standard input: words/s",
              Number(a, "%.0f/s"), Number(b, "%.0f/s"), a / b, 10, true);
      // The first goal set for the batch, out of reach while starting the
      // process and faulting in the pages the batch reads take more than
      // it allows.
      t.Plain("the same, against the first goal", "", "", Number(a / b, "%.2fx"),
              ">= 50x", std::isnan(a / b) ? "n/a" : a / b >= 50 ? "met" : "NOT met");
      t.Plain("the same: peak memory", MiB(Counter(ob, "peak_kib")),
              MiB(Counter(sb, "peak_kib")), "", "", "");
    }
  }

  SuggestionRows(t, r);

  t.Section("DICT servers on the loopback address: lexora serve (default dictionary) vs dictd (WordNet)");
  // The trailing '/' in arg keeps "clients:1" from also matching a name such as "clients:16".
  for (int n : {1, 8, 64}) {
    const std::string arg = "/clients:" + std::to_string(n) + "/";
    const auto* ours = r.Find("BM_Serve/lexora" + arg);
    const auto* dictd = r.Find("BM_Serve/dictd" + arg);
    if (ours == nullptr && dictd == nullptr) continue;
    // DEFINE requests per iteration come from the run's "requests" counter and turn time per run
    // into requests per second.
    const double requests = Counter(ours != nullptr ? ours : dictd, "requests");
    const double a = requests * 1e9 / NanosPerOp(ours);
    const double b = requests * 1e9 / NanosPerOp(dictd);
    t.Ratio(std::to_string(n) + (n == 1 ? " client, " : " clients, ") +
                Number(requests, "%.0f") + " DEFINE requests: requests/s",
            Number(a, "%.0f/s"), Number(b, "%.0f/s"), a / b, 0);
  }
  {
    const auto* start = r.Find("BM_ServeStart");
    if (start != nullptr) {
      const double a = NanosPerOp(start);
      t.Plain("`lexora serve` from its start to \"listening\"", Time(a), "", "",
              "<= 100 ms", std::isnan(a) ? "n/a" : a <= 100e6 ? "met" : "NOT met");
      // The idle figures are counters on the start run, in KiB; the goal caps ours at twice
      // dictd's.
      const double idle = Counter(start, "idle_kib");
      const double dictd = Counter(start, "dictd_idle_kib");
      t.Ratio("idle memory (RSS) once listening, vs dictd serving WordNet", MiB(idle),
              MiB(dictd), idle / dictd, 2);
    }
  }
  {
    const auto* ours = r.Find("BM_Lev/lexora");
    const auto* dictd = r.Find("BM_Lev/dictd");
    if (ours != nullptr || dictd != nullptr) {
      const double misses = Counter(ours != nullptr ? ours : dictd, "misses");
      const std::string about =
          "MATCH lev on " + Number(misses, "%.0f") + " one-edit misspellings: ";
      // The BM_Lev counters are fractions from 0 to 1, unlike the suggestion suite's *_pct
      // counters, so they are scaled by 100 here and compared against 0.85 and 0.98.
      auto share = [](double v) { return Number(v * 100, "%.1f%%"); };
      const double f = Counter(ours, "first"), five = Counter(ours, "five");
      t.Plain(about + "intended word first", share(f), share(Counter(dictd, "first")),
              "", ">= 85%", std::isnan(f) ? "n/a" : f >= 0.85 ? "met" : "NOT met");
      t.Plain(about + "intended word among the first five", share(five),
              share(Counter(dictd, "five")), "", ">= 98%",
              std::isnan(five) ? "n/a" : five >= 0.98 ? "met" : "NOT met");
      // Each run is one pass over all misspellings, so dividing by the count gives time per
      // misspelling.
      const double a = NanosPerOp(ours) / misses, b = NanosPerOp(dictd) / misses;
      t.Plain(about + "wall time per misspelling, one connection", Time(a), Time(b),
              Number(a / b, "%.2fx"), "< 1 ms",
              std::isnan(a) ? "n/a" : a < 1e6 ? "met" : "NOT met");
    }
  }

  // The whole block is skipped when the bursts run is absent.
  if (const auto* bursts = r.Find("BM_ServeBursts")) {
    const double idle = Counter(bursts, "idle_kib");
    const double peak = Counter(bursts, "peak_kib");
    const double after = Counter(bursts, "after_kib");
    const std::string about =
        "lexora serve, " + Number(Counter(bursts, "bursts"), "%.0f") +
        " bursts of " + Number(Counter(bursts, "connections"), "%.0f") +
        " connections: resident memory ";
    t.Plain(about + "when idle", MiB(idle), "", "", "", "");
    t.Plain(about + "at the bursts' peak", MiB(peak), "", "", "", "");
    // The allowance is 16 MiB, that is 16 × 1024 KiB, above the idle figure.
    t.Plain(about + "after the last burst", MiB(after), "",
            Number((after - idle) / 1024, "%+.1f MiB"), "<= idle + 16 MiB",
            std::isnan(after - idle) ? "n/a"
            : after - idle <= 16 * 1024 ? "met"
                                        : "NOT met");
  }

  // Same rows as the default dictionary, for runs named with the "Limits" tag.
  t.Section("dictionary at the format's limits (65,535 keys, 131,071-byte blocks)");
  HostRows(t, r, "Limits");
  t.Print();
}

// Prefix match. On success the value is the rest of the argument, so "--dict=" alone sets an empty
// path.
bool TakeOption(const char* arg, const char* name, std::string* value) {
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return false;
  *value = arg + n;
  return true;
}

// Without a slash the program ran from a bare name, so its folder is taken as the current one.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace
}  // namespace lexora::bench

// Defaults sit next to this program's binary or come from build settings, and the options below
// override them. Options this suite does not know pass through to Google Benchmark.
int main(int argc, char** argv) {
  using namespace lexora::bench;
  Paths& p = SuitePaths();
  const std::string bin = Folder(SelfPath());
  p.dict = bin + "/dmlex.dic";
  p.lexora = bin + "/lexora";
  p.stardict = LEXORA_BENCH_STARDICT_DIR;
  p.sdcv = "sdcv";
  p.words = LEXORA_BENCH_WORDS_DIR;

  bool memory = true;
  std::string probeKind;
  int probeObjects = 0;
  std::vector<char*> rest;
  // Starting at 0 puts argv[0] first in rest, where benchmark::Initialize expects the program
  // name.
  for (int i = 0; i < argc; ++i) {
    std::string v;
    if (TakeOption(argv[i], "--dict=", &p.dict) ||
        TakeOption(argv[i], "--lexora=", &p.lexora) ||
        TakeOption(argv[i], "--stardict=", &p.stardict) ||
        TakeOption(argv[i], "--sdcv=", &p.sdcv) ||
        TakeOption(argv[i], "--words=", &p.words))
      continue;
    if (std::strcmp(argv[i], "--no-memory") == 0) {
      memory = false;
    } else if (TakeOption(argv[i], "--memory-probe=", &probeKind) && i + 1 < argc) {
      probeObjects = std::atoi(argv[++i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  // Memory-probe mode is the child run that ProbeMemory starts. It returns before any benchmark
  // runs.
  if (!probeKind.empty()) return RunMemoryProbe(probeKind, probeObjects);

  int restCount = static_cast<int>(rest.size());
  // Initialize removes the flags it recognizes. Any argument left over is reported and ends the
  // program with status 2.
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
  CollectingReporter reporter;
  // The table can only be printed after every run has been collected by the reporter.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter, memory);
  benchmark::Shutdown();
  return 0;
}
