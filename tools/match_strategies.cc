/*
 * Implements the MATCH strategies over head words sorted by their folded form. MatchHeadWords
 * picks the strategy. For nprefix it binary-searches the sorted vector and reads the adjacent run.
 * Every other strategy passes a test to Walk, which scans from the start, passes over repeated
 * head words, stops at the limit and checks a steady clock against kMostScanTime. Soundex and
 * BasicToModern serve the soundex and regexp strategies, and Compile builds the RE2 pattern that
 * both regular expression strategies use.
 */
#include "tools/match_strategies.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdint>
#include <memory>


namespace lexora::tools {

namespace {

using Clock = std::chrono::steady_clock;

// The memory a compiled pattern may take: enough for any pattern a
// 1,024-byte command line holds that is not built to exhaust it.
constexpr int64_t kMostPatternMemory = 8 << 20;
// Head words walked between two looks at the clock.
constexpr size_t kWordsBetweenClockReads = 4096;

// The digit of a letter's sound group; '0' for the vowels (and y), which
// part groups; 0 for h and w, which do not.
char SoundexDigit(char c) {
  // Each letter a-z maps to its Soundex group; any other character falls to the default and counts
  // as a vowel.
  switch (c) {
    case 'b': case 'f': case 'p': case 'v':
      return '1';
    case 'c': case 'g': case 'j': case 'k': case 'q': case 's': case 'x':
    case 'z':
      return '2';
    case 'd': case 't':
      return '3';
    case 'l':
      return '4';
    case 'm': case 'n':
      return '5';
    case 'r':
      return '6';
    // The 0 char, not '0', tells Soundex to pass the letter over without ending the current group.
    case 'h': case 'w':
      return 0;
    default:
      return '0';
  }
}

bool IsSeparator(char c) { return c == ' ' || c == '-' || c == '\t'; }

// The words of a folded head word.
std::vector<std::string_view> WordsOf(std::string_view s) {
  // Runs of separators are skipped, so leading, trailing or doubled ones make no empty words:
  // "ice-cream  cone" gives ice, cream, cone.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSeparator(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsSeparator(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// "SKIP#COUNT#PREFIX"; false when word is not of that form.
bool ParseRange(std::string_view word, size_t* skip, size_t* count,
                std::string_view* prefix) {
  // Skip, then count, each one to nine digits before a '#', which keeps each below 10^9. "2#3#ab"
  // gives skip 2, count 3, prefix "ab"; "#3#ab" and "2#ab" are not of the form.
  size_t numbers[2];
  for (size_t& n : numbers) {
    const size_t hash = word.find('#');
    if (hash == 0 || hash == std::string_view::npos || hash > 9) return false;
    n = 0;
    for (const char c : word.substr(0, hash)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + static_cast<size_t>(c - '0');
    }
    word.remove_prefix(hash + 1);
  }
  *skip = numbers[0];
  *count = numbers[1];
  *prefix = word;
  return true;
}

// Walks words in order and lists the head words test takes, each once,
// skipping the first skip, until limit are listed, the words end or the
// time is up.
template <typename Test>
std::vector<std::string> Walk(const FoldedHeadWords& words, size_t skip,
                              size_t limit, Test test) {
  std::vector<std::string> out;
  // The clock is read only at every 4096th index, so a scan may run that many tests past the
  // deadline.
  const Clock::time_point deadline = Clock::now() + kMostScanTime;
  const std::string* last = nullptr;
  for (size_t i = 0; i < words.size() && out.size() < limit; ++i) {
    if (i % kWordsBetweenClockReads == kWordsBetweenClockReads - 1 &&
        Clock::now() > deadline)
      break;
    const auto& [folded, head] = words[i];
    // A head word equal to the last one taken is passed over before the test is run.
    if (last != nullptr && *last == head) continue;
    if (!test(folded, head)) continue;
    last = &head;
    // Skipping comes after repeats are passed over, so skip counts distinct head words taken.
    if (skip > 0) {
      --skip;
      continue;
    }
    out.push_back(head);
  }
  return out;
}

// POSIX syntax, case not counted, no capture groups. A pattern that does not compile, one over
// kMostPatternMemory included, gives nullptr.
std::unique_ptr<RE2> Compile(const std::string& pattern) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_posix_syntax(true);
  options.set_case_sensitive(false);
  options.set_never_capture(true);
  options.set_max_mem(kMostPatternMemory);
  options.set_log_errors(false);
  auto re = std::make_unique<RE2>(pattern, options);
  if (!re->ok()) return nullptr;
  return re;
}

}  // namespace

// Traced for "robert": R, with previous set to r's group. Then o sets previous to '0', b adds 1, e
// sets '0', r adds 6, and t adds 3, which stops the loop at four characters: R163.
std::string Soundex(std::string_view folded) {
  std::string code;
  char previous = 0;
  for (const char c : folded) {
    if (c < 'a' || c > 'z') continue;
    const char digit = SoundexDigit(c);
    if (code.empty()) {
      code.push_back(static_cast<char>(c - 'a' + 'A'));
      // The first letter's own group becomes previous, so a following letter of that group adds no
      // digit: "pf" gives P000.
      previous = digit;
      continue;
    }
    if (digit == 0) continue;  // h and w leave the group as it was
    // A vowel adds nothing but still ends the group, so the same digit on both sides of a vowel is
    // written twice.
    if (digit != '0' && digit != previous) code.push_back(digit);
    previous = digit;
    if (code.size() == 4) break;
  }
  // A short code is padded: "lee" gives L000. A word with no letters a-z keeps the code empty.
  if (!code.empty()) code.resize(4, '0');
  return code;
}

bool BasicToModern(std::string_view basic, std::string* modern) {
  std::string out;
  bool atStart = true;  // where '*' is a character, not a repetition
  for (size_t i = 0; i < basic.size(); ++i) {
    const char c = basic[i];
    // An escaped ( ) { } | + ? is an operator in basic syntax and is written bare. Any other
    // escape, such as \. or \*, keeps its backslash.
    if (c == '\\') {
      if (++i == basic.size()) return false;
      const char e = basic[i];
      if (e >= '1' && e <= '9') return false;  // a back reference
      if (e == '(' || e == ')' || e == '{' || e == '}' || e == '|' ||
          e == '+' || e == '?') {
        out.push_back(e);
        // After \( or \| a '*' begins a new expression and is therefore a literal.
        atStart = e == '(' || e == '|';
      } else {
        out.push_back('\\');
        out.push_back(e);
        atStart = false;
      }
      continue;
    }
    if (c == '[') {
      // A bracket expression goes over as it is: a ']' first in it is one
      // of its characters, and [:class:] names a class.
      size_t j = i + 1;
      // A leading '^' and then a leading ']' belong to the bracket's contents. [: :], [. .] and [=
      // =] are jumped over whole, so a ']' inside them does not close the bracket.
      if (j < basic.size() && basic[j] == '^') ++j;
      if (j < basic.size() && basic[j] == ']') ++j;
      while (j < basic.size() && basic[j] != ']') {
        if (basic[j] == '[' && j + 1 < basic.size() &&
            (basic[j + 1] == ':' || basic[j + 1] == '.' || basic[j + 1] == '=')) {
          const char kind = basic[j + 1];
          const size_t close = basic.find(std::string{kind, ']'}, j + 2);
          if (close == std::string_view::npos) return false;
          j = close + 2;
        } else {
          ++j;
        }
      }
      // An unclosed bracket expression, or an unclosed class inside one, fails the conversion.
      if (j >= basic.size()) return false;
      out.append(basic.substr(i, j - i + 1));
      i = j;
      atStart = false;
      continue;
    }
    // These are literals in basic syntax, so the modern pattern escapes them, as it does a '*' at
    // the start.
    if (c == '(' || c == ')' || c == '{' || c == '}' || c == '|' ||
        c == '+' || c == '?' || (c == '*' && atStart)) {
      out.push_back('\\');
      out.push_back(c);
      atStart = false;
      continue;
    }
    out.push_back(c);
    // Only a '^' that is the first character written anchors, so a '*' right after it stays a
    // literal, as in "^*a".
    atStart = c == '^' && out.size() == 1;
  }
  *modern = std::move(out);
  return true;
}

std::vector<std::string> MatchHeadWords(dict::Strategy strategy,
                                        const FoldedHeadWords& words,
                                        const std::string& word,
                                        const std::string& folded,
                                        size_t limit) {
  using dict::Strategy;
  const std::string& key = folded;
  switch (strategy) {
    case Strategy::kNprefix: {
      size_t skip = 0, count = limit;
      std::string_view prefix = key;
      // The range form's count is capped at limit. A word not of that form leaves skip 0, count
      // limit and the whole key as the prefix.
      if (ParseRange(key, &skip, &count, &prefix)) count = std::min(count, limit);
      const std::string p(prefix);
      // Sorted by the folded word: the prefix's head words come together.
      auto first = std::lower_bound(
          words.begin(), words.end(), p,
          [](const auto& entry, const std::string& k) { return entry.first < k; });
      const FoldedHeadWords::difference_type start = first - words.begin();
      std::vector<std::string> out;
      const std::string* last = nullptr;
      for (auto it = words.begin() + start;
           it != words.end() && out.size() < count &&
           it->first.compare(0, p.size(), p) == 0;
           ++it) {
        // last is set before skipping, so repeats are passed over for both skip and count.
        if (last != nullptr && *last == it->second) continue;
        last = &it->second;
        if (skip > 0) {
          --skip;
          continue;
        }
        out.push_back(it->second);
      }
      return out;
    }
    case Strategy::kSubstring:
      // An empty key would match every head word, so substring and suffix list nothing for it.
      if (key.empty()) return {};
      return Walk(words, 0, limit, [&](const std::string& f, const std::string&) {
        return f.find(key) != std::string::npos;
      });
    case Strategy::kSuffix:
      if (key.empty()) return {};
      return Walk(words, 0, limit, [&](const std::string& f, const std::string&) {
        return EndsWith(f, key);
      });
    case Strategy::kRe:
    case Strategy::kRegexp: {
      std::string pattern = word;
      if (strategy == Strategy::kRegexp && !BasicToModern(word, &pattern))
        return {};
      const std::unique_ptr<RE2> re = Compile(pattern);
      if (re == nullptr) return {};
      // Matched against the head word itself, not its folded form; case is not counted because of
      // the compile options, and PartialMatch finds the pattern anywhere.
      return Walk(words, 0, limit, [&](const std::string&, const std::string& h) {
        return RE2::PartialMatch(h, *re);
      });
    }
    case Strategy::kSoundex: {
      const std::string code = Soundex(key);
      if (code.empty()) return {};
      return Walk(words, 0, limit, [&](const std::string& f, const std::string&) {
        // The first letter tells most words apart before any digit.
        const size_t letter = f.find_first_of("abcdefghijklmnopqrstuvwxyz");
        if (letter == std::string::npos ||
            f[letter] != static_cast<char>(code[0] - 'A' + 'a'))
          return false;
        return Soundex(f) == code;
      });
    }
    case Strategy::kWord:
    case Strategy::kFirst:
    case Strategy::kLast: {
      if (key.empty()) return {};
      return Walk(words, 0, limit, [&](const std::string& f, const std::string&) {
        // The substring test is a quick filter before the word is split.
        if (f.find(key) == std::string::npos) return false;
        const std::vector<std::string_view> parts = WordsOf(f);
        if (parts.empty()) return false;
        if (strategy == Strategy::kFirst) return parts.front() == key;
        if (strategy == Strategy::kLast) return parts.back() == key;
        return std::find(parts.begin(), parts.end(), key) != parts.end();
      });
    }
    default:
      // Any other strategy lists nothing.
      return {};
  }
}

}  // namespace lexora::tools
