#include "tools/suggest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "reader/dict_reader.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

// How likely a slip is, as a bonus to the word it would come from: a
// letter left out, or two neighbours swapped, can happen in one way only,
// where a wrong or an extra letter is one of 26. So a word that the typed
// word misses a letter of, or has two letters of swapped, weighs 26 times
// more (log2 26 on the scale of commonness).
constexpr double kOneWaySlipBonus = 4.7;
// A word typed all in lower case more likely means a common word than a
// name or an abbreviation: for it, a head word with a capital takes one
// edit more, and weighs less.
constexpr double kNamePenalty = 3;

// The base letters of U+00C0 to U+00FF, lower case; '\0' where a
// character has none (the multiplication and division signs), "ae", "ss"
// and "th" where it folds to two letters.
const char* const kLatin1Fold[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c",   // C0-C7
    "e", "e", "e", "e", "i", "i", "i", "i",    // C8-CF
    "d", "n", "o", "o", "o", "o", "o", nullptr,  // D0-D7 (D7 is ×)
    "o", "u", "u", "u", "u", "y", "th", "ss",  // D8-DF
    "a", "a", "a", "a", "a", "a", "ae", "c",   // E0-E7
    "e", "e", "e", "e", "i", "i", "i", "i",    // E8-EF
    "d", "n", "o", "o", "o", "o", "o", nullptr,  // F0-F7 (F7 is ÷)
    "o", "u", "u", "u", "u", "y", "th", "y",   // F8-FF
};

// Latin Extended-A (U+0100 to U+017F) pairs upper and lower case of one
// base letter, mostly at even and odd code points; this gives the base
// letter of each pair.
const char kLatinExtAFold[] =
    "aaaaaaccccccccdddd"    // 0100-0111
    "eeeeeeeeee"            // 0112-011B
    "gggggggghhhh"          // 011C-0127
    "iiiiiiiiii"            // 0128-0131
    "\0\0jjkkk"             // 0132-0138 (IJ ij handled apart)
    "llllllllll"            // 0139-0142
    "nnnnnnnnn"             // 0143-014B
    "oooooo\0\0"            // 014C-0153 (OE oe handled apart)
    "rrrrrr"                // 0154-0159
    "ssssssss"              // 015A-0161
    "tttttt"                // 0162-0167
    "uuuuuuuuuuuu"          // 0168-0173
    "wwyyy"                 // 0174-0178
    "zzzzzzs";              // 0179-017F

// Decodes the UTF-8 character at s[i] and its length; a byte that does
// not begin a whole character stands for itself (as a value above
// U+10FFFF, so that nothing folds it).
uint32_t CodePointAt(std::string_view s, size_t i, size_t* length) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  *length = 1;
  if (c < 0x80) return c;
  const int extra = c >= 0xF0 && c < 0xF5   ? 3
                    : c >= 0xE0 && c < 0xF0 ? 2
                    : c >= 0xC2 && c < 0xE0 ? 1
                                            : 0;
  if (extra == 0 || i + extra >= s.size()) return 0x110000u + c;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0x110000u + c;
    cp = (cp << 6) | (d & 0x3F);
  }
  *length = static_cast<size_t>(extra) + 1;
  return cp;
}

constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

uint64_t HashOf(std::string_view s, uint64_t h = kFnvBasis) {
  for (unsigned char c : s) {
    h ^= c;
    h *= kFnvPrime;
  }
  return h;
}

// Calls add with the hash of every string that lacks one byte of s (each
// distinct string once, as long as it comes from neighbours that repeat),
// without building the strings.
template <typename Add>
void ForEachDeletionHash(std::string_view s, Add add) {
  uint64_t prefix = kFnvBasis;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == 0 || s[i] != s[i - 1]) add(HashOf(s.substr(i + 1), prefix));
    prefix = HashOf(s.substr(i, 1), prefix);
  }
}

// Sorts keys by their value, 16 bits at a time.
void RadixSort(std::vector<uint64_t>* keys) {
  std::vector<uint64_t> other(keys->size());
  for (int shift = 0; shift < 64; shift += 16) {
    std::vector<size_t> start(65537, 0);
    for (uint64_t k : *keys) ++start[((k >> shift) & 0xFFFF) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (uint64_t k : *keys) other[start[(k >> shift) & 0xFFFF]++] = k;
    keys->swap(other);
  }
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string FoldForSuggestion(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    size_t length = 1;
    const uint32_t cp = CodePointAt(utf8, i, &length);
    const char* fold = nullptr;
    char one[2] = {0, 0};
    if (cp >= 'A' && cp <= 'Z') {
      one[0] = static_cast<char>(cp - 'A' + 'a');
      fold = one;
    } else if (cp >= 0xC0 && cp <= 0xFF) {
      fold = kLatin1Fold[cp - 0xC0];
    } else if (cp == 0x132 || cp == 0x133) {
      fold = "ij";
    } else if (cp == 0x152 || cp == 0x153) {
      fold = "oe";
    } else if (cp >= 0x100 && cp < 0x100 + sizeof kLatinExtAFold - 1) {
      one[0] = kLatinExtAFold[cp - 0x100];
      if (one[0] != '\0') fold = one;
    }
    if (fold != nullptr)
      out += fold;
    else
      out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

int EditDistance(std::string_view a, std::string_view b, int limit) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  // Three rows of the optimal string alignment table.
  std::vector<int> prev2(m + 1), prev(m + 1), cur(m + 1);
  for (int j = 0; j <= m; ++j) prev[j] = j;
  for (int i = 1; i <= n; ++i) {
    cur[0] = i;
    int rowMin = cur[0];
    for (int j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int v = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        v = std::min(v, prev2[j - 2] + 1);
      cur[j] = v;
      rowMin = std::min(rowMin, v);
    }
    if (rowMin > limit) return limit + 1;
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return std::min(prev[m], limit + 1);
}

int SensesOf(std::string_view entryText, std::string_view extendedText) {
  int senses = 0;
  // A numbered sense: digits (not starting with 0) and a full stop, at the
  // text's start or after a blank or a control byte.
  auto countNumbered = [&senses](std::string_view text) {
    for (size_t dot = text.find('.'); dot != std::string_view::npos;
         dot = text.find('.', dot + 1)) {
      size_t first = dot;
      while (first > 0 && text[first - 1] >= '0' && text[first - 1] <= '9')
        --first;
      if (first == dot || text[first] == '0') continue;
      if (first == 0 || static_cast<unsigned char>(text[first - 1]) <= ' ')
        ++senses;
    }
  };
  bool phonetic = false;
  for (unsigned char c : entryText) {
    senses += static_cast<unsigned char>(c - 1) < 20;  // a sense group
    phonetic = phonetic || c == 25;
  }
  countNumbered(entryText);
  countNumbered(extendedText);
  return senses + (phonetic ? 1 : 0);
}

SuggestionIndex::SuggestionIndex(std::vector<HeadWord> words)
    : words_(std::move(words)) {
  // Distinct folded forms, each with its head words.
  std::unordered_map<std::string, uint32_t> formOf;
  formOf.reserve(words_.size());
  for (uint32_t w = 0; w < words_.size(); ++w) {
    auto [it, added] = formOf.try_emplace(FoldForSuggestion(words_[w].utf8),
                                          static_cast<uint32_t>(forms_.size()));
    if (added) forms_.push_back(Form{it->first, {}});
    forms_[it->second].words.push_back(w);
  }
  while ((uint64_t{1} << formBits_) < forms_.size()) ++formBits_;
  const uint64_t formMask = (uint64_t{1} << formBits_) - 1;
  keys_.reserve(forms_.size() * 10);
  for (uint64_t f = 0; f < forms_.size(); ++f) {
    const std::string& s = forms_[f].folded;
    keys_.push_back((HashOf(s) & ~formMask) | f);
    if (s.size() > kMaxIndexedLength) continue;
    ForEachDeletionHash(s, [&](uint64_t h) {
      keys_.push_back((h & ~formMask) | f);
    });
  }
  RadixSort(&keys_);
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
}

void SuggestionIndex::AddCandidates(uint64_t hash,
                                    std::vector<uint32_t>* forms) const {
  const uint64_t formMask = (uint64_t{1} << formBits_) - 1;
  const uint64_t high = hash & ~formMask;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), high);
  for (; it != keys_.end() && (*it & ~formMask) == high; ++it)
    forms->push_back(static_cast<uint32_t>(*it & formMask));
}

std::vector<std::string> SuggestionIndex::Suggest(std::string_view word,
                                                  size_t count) const {
  std::vector<std::string> out;
  if (count == 0 || forms_.empty()) return out;
  const std::string q = FoldForSuggestion(word);
  // Keys of q: itself, its deletions and theirs. A head word within one
  // edit shares one with its own keys (a swap of neighbours loses one of
  // the two on either side).
  std::vector<uint32_t> candidates;
  AddCandidates(HashOf(q), &candidates);
  if (q.size() <= kMaxIndexedLength + kMaxEdits) {
    std::string d;
    for (size_t i = 0; i < q.size(); ++i) {
      if (i > 0 && q[i] == q[i - 1]) continue;
      d.assign(q, 0, i);
      d.append(q, i + 1);
      AddCandidates(HashOf(d), &candidates);
      ForEachDeletionHash(d, [&](uint64_t h) { AddCandidates(h, &candidates); });
    }
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()),
                   candidates.end());

  auto isSwap = [&q](const std::string& f) {
    if (f.size() != q.size()) return false;
    size_t i = 0;
    while (i < q.size() && q[i] == f[i]) ++i;
    return i + 1 < q.size() && q[i] == f[i + 1] && q[i + 1] == f[i] &&
           q.compare(i + 2, std::string::npos, f, i + 2) == 0;
  };
  const bool lowerQuery =
      std::none_of(word.begin(), word.end(),
                   [](char c) { return c >= 'A' && c <= 'Z'; });
  auto hasUpper = [](const std::string& w) {
    return std::any_of(w.begin(), w.end(),
                       [](char c) { return c >= 'A' && c <= 'Z'; });
  };
  struct Ranked {
    int edits;
    double score;
    uint32_t word;
  };
  std::vector<Ranked> ranked;
  for (uint32_t f : candidates) {
    const std::string& folded = forms_[f].folded;
    const int edits = EditDistance(q, folded, kMaxEdits);
    if (edits > kMaxEdits) continue;
    const bool oneWaySlip =
        edits == 1 && (folded.size() == q.size() + 1 || isSwap(folded));
    for (uint32_t w : forms_[f].words) {
      const bool name = lowerQuery && hasUpper(words_[w].utf8);
      ranked.push_back(Ranked{
          edits + (name ? 1 : 0),
          words_[w].commonness + (oneWaySlip ? kOneWaySlipBonus : 0) -
              (name ? kNamePenalty : 0),
          w});
    }
  }
  std::sort(ranked.begin(), ranked.end(), [this](const Ranked& a,
                                                 const Ranked& b) {
    if (a.edits != b.edits) return a.edits < b.edits;
    if (a.score != b.score) return a.score > b.score;
    return words_[a.word].utf8 < words_[b.word].utf8;
  });
  for (const Ranked& r : ranked) {
    if (out.size() == count) break;
    out.push_back(words_[r.word].utf8);
  }
  return out;
}

bool ReadHeadWordsForSuggestions(const std::string& path,
                                 std::vector<SuggestionIndex::HeadWord>* out,
                                 std::string* error) {
  DictContents contents;
  if (!ReadDictionaryFile(path, &contents, error)) return false;
  const std::vector<WriterEntry>& entries = contents.entries;

  // How often each head word, A-Z folded, is used in the dictionary's own
  // texts: a word's share of the definitions follows its share of the
  // language.
  std::vector<std::string> lowered(entries.size());
  std::unordered_map<std::string_view, int> uses;
  uses.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    lowered[i] = entries[i].headWord;
    for (char& c : lowered[i])
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    uses.emplace(lowered[i], 0);
  }
  std::string word;
  auto countWords = [&](const std::string& text) {
    for (size_t i = 0; i < text.size();) {
      if (!IsAsciiLetter(text[i])) {
        ++i;
        continue;
      }
      word.clear();
      for (; i < text.size() && IsAsciiLetter(text[i]); ++i)
        word += static_cast<char>(text[i] | 0x20);
      auto it = uses.find(word);
      if (it != uses.end()) ++it->second;
    }
  };
  for (const WriterEntry& e : entries) {
    countWords(e.text);
    countWords(e.extended);
  }

  out->clear();
  out->reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const WriterEntry& e = entries[i];
    SuggestionIndex::HeadWord w;
    const bool ascii = std::all_of(e.headWord.begin(), e.headWord.end(),
                                   [](char c) { return (c & 0x80) == 0; });
    w.utf8 = ascii ? e.headWord
                   : AnsiToUtf8(e.headWord.data(), e.headWord.size());
    w.commonness = std::log2(1.0 + uses.find(lowered[i])->second) +
                   2 * std::log2(1.0 + SensesOf(e.text, e.extended));
    out->push_back(std::move(w));
  }
  return true;
}

}  // namespace lexora::tools
