// Shared parts of the benchmark suite: words as BSTRs, running other
// programs, and the measurements the summary table is made of.
#ifndef LEXORA_BENCH_SUITE_H_
#define LEXORA_BENCH_SUITE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace lexora::bench {

// Words as BSTRs, freed with the object. UTF-8 words are converted as the
// lexora tool converts them.
class BstrList {
 public:
  explicit BstrList(const std::vector<std::string>& utf8);
  // Words in the ANSI code page (the dictionary's bytes).
  static BstrList FromAnsi(const std::vector<std::string>& ansi);
  ~BstrList();
  BstrList(BstrList&& other) noexcept;
  BstrList(const BstrList&) = delete;
  BstrList& operator=(const BstrList&) = delete;

  size_t size() const { return words_.size(); }
  BSTR operator[](size_t i) const { return words_[i]; }

 private:
  BstrList() = default;
  std::vector<BSTR> words_;
};

// A program run to its end: how long it took and the most memory it held.
struct ProcessRun {
  bool ok = false;         // started and exited (any status)
  int status = -1;         // its exit status
  double seconds = 0;      // wall time from start to exit
  long peakKib = 0;        // its largest resident set
};
// Runs argv[0] (searched on PATH when it has no slash) with argv, standard
// input from stdinPath ("" for /dev/null) and standard output and error
// to /dev/null, through run_measured (next to this program), so that the
// peak is the program's own.
ProcessRun RunProcess(const std::vector<std::string>& argv,
                      const std::string& stdinPath);

// Runs argv[0] (searched on PATH when it has no slash) with argv and
// standard input from /dev/null, and returns what it wrote to standard
// output; *status is its exit status (-1 when it did not exit).
std::string OutputOf(const std::vector<std::string>& argv, int* status);

// This program's own path, for the memory probes it runs as children.
std::string SelfPath();

// The memory probe: a child run of this program that opens objects and
// looks the batch up with each. Returns the child's peak resident set in
// KiB, or -1.
long ProbeMemory(const std::string& kind, int objects);
// Called by main with the probe's arguments; returns the exit status.
int RunMemoryProbe(const std::string& kind, int objects);

}  // namespace lexora::bench

#endif  // LEXORA_BENCH_SUITE_H_
