// Dictionaries and word lists for the benchmarks. Generated dictionaries
// are written by our writer into a temporary folder that lives as long as
// the program; word lists are files in bench/words/.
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

// A kind-1 dictionary at the format's limits: 65,535 keys (as many
// sub-index records as the header can count), three keys whose blocks are
// exactly 131,071 bytes (the largest block that fits the block buffer;
// the first of them holds nearly 5,000 short head words), and 26 letter
// sections of exactly 65,535 bytes, filled with extended texts of up to
// 4,095 bytes.
struct LimitsDictionary {
  std::string path;
  std::vector<std::string> words;    // a sample of its head words
  std::vector<std::string> crowded;  // every head word of its most crowded key
  std::vector<std::string> misses;   // words it does not hold
};
const LimitsDictionary& Limits();

// The lines of bench/words/NAME (or of the folder given with
// --words=DIR). An empty list when the file cannot be read.
const std::vector<std::string>& WordList(const std::string& name);

// Where the suite finds what it measures, settable from its command line
// (--dict=, --lexora=, --stardict=, --words=). The defaults are the build's
// own: bin/dmlex.dic and bin/lexora next to the benchmark program, the
// StarDict copy that the build converts, and the word lists in bench/words/.
struct Paths {
  std::string dict;      // the default dictionary
  std::string lexora;    // the lexora tool
  std::string stardict;  // folder holding the StarDict copy for sdcv
  std::string sdcv;      // the sdcv program
  std::string words;     // folder of the word lists
};
Paths& SuitePaths();

}  // namespace lexora::bench

#endif  // LEXORA_BENCH_BENCH_FILES_H_
