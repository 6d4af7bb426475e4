// Dictionaries for the benchmarks, written by our writer into a temporary
// folder that lives as long as the program.
#ifndef LEXORA_BENCH_BENCH_FILES_H_
#define LEXORA_BENCH_BENCH_FILES_H_

#include <string>
#include <vector>

namespace lexora::bench {

struct BenchDictionary {
  std::string path;
  std::vector<std::string> words;  // every head word, in the order given
};

// A kind-1 dictionary of count made-up words (3 to 10 letters), each with
// a 40-byte text; every fourth one has a 60-byte extended text. The same
// count always gives the same file.
const BenchDictionary& Dictionary(int count);

}  // namespace lexora::bench

#endif  // LEXORA_BENCH_BENCH_FILES_H_
