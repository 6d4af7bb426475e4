// The MATCH strategies of lexora serve that walk the head words, on
// hostile words and patterns: each lists at most what it is asked for,
// only head words, each once, in dictionary order, and a regular
// expression never takes the process down. Input: one byte choosing the
// strategy, one the most matches, then the word (for re and regexp, the
// pattern) as a client sends it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "tools/match_strategies.h"

namespace {

namespace tools = lexora::tools;
using tools::dict::Strategy;

constexpr Strategy kWalking[] = {
    Strategy::kNprefix, Strategy::kSubstring, Strategy::kSuffix,
    Strategy::kRe,      Strategy::kRegexp,    Strategy::kSoundex,
    Strategy::kWord,    Strategy::kFirst,     Strategy::kLast,
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A small word list with what the strategies look at: several words to a
// head word, hyphens, a repeated head word, capitals, bytes of UTF-8.
const tools::FoldedHeadWords& HeadWords() {
  static const tools::FoldedHeadWords words = [] {
    const char* heads[] = {
        "a", "aa", "aaa", "ab", "abound", "about", "Bruce Lee", "caf\xC3\xA9",
        "church", "hello", "Robert", "rapport", "run", "run", "run-down",
        "spider", "wolf", "wolf spider", "wolf-whistle", "x", "\xE6\x97\xA5"};
    tools::FoldedHeadWords w;
    for (const char* h : heads) w.emplace_back(Lower(h), h);
    std::sort(w.begin(), w.end());
    return w;
  }();
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1024) return 0;
  const Strategy strategy = kWalking[data[0] % std::size(kWalking)];
  const size_t limit = data[1];
  const std::string word(reinterpret_cast<const char*>(data + 2), size - 2);
  const tools::FoldedHeadWords& words = HeadWords();
  const std::vector<std::string> found =
      tools::MatchHeadWords(strategy, words, word, Lower(word), limit);
  LEXORA_FUZZ_REQUIRE(found.size() <= limit, "no more matches than asked for");
  std::set<std::string> seen;
  size_t at = 0;
  for (const std::string& f : found) {
    LEXORA_FUZZ_REQUIRE(seen.insert(f).second, "each head word once");
    while (at < words.size() && words[at].second != f) ++at;
    LEXORA_FUZZ_REQUIRE(at < words.size(),
                        "only head words, in dictionary order");
  }
  return 0;
}
