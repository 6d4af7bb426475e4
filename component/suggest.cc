#include "component/suggest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/text.h"
#include "reader/dict_reader.h"
#include "reader/file_bytes.h"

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

// Sorts keys by their value from bit fromBit up (0 or 16), 16 bits at a
// time, keeping the order of keys alike there.
void RadixSort(std::vector<uint64_t>* keys, int fromBit) {
  std::vector<uint64_t> other(keys->size());
  for (int shift = fromBit; shift < 64; shift += 16) {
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

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes from s, the first the lowest, on any machine.
uint64_t Load8(const char* s) {
  uint64_t v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, s, sizeof v);
  } else {
    v = 0;
    for (int k = 0; k < 8; ++k)
      v |= uint64_t{static_cast<unsigned char>(s[k])} << (8 * k);
  }
  return v;
}

// The first n (1 to 7) bytes from s, the first the lowest.
uint64_t LoadFew(const char* s, size_t n) {
  uint64_t v = 0;
  for (size_t k = 0; k < n; ++k)
    v |= uint64_t{static_cast<unsigned char>(s[k])} << (8 * k);
  return v;
}

// The high bit of each byte of v that is an ASCII letter.
uint64_t LetterBytes(uint64_t v) {
  const uint64_t x = (v | 0x20 * kEveryByte) & (0x7F * kEveryByte);
  const uint64_t fromA = x + (0x80 - 'a') * kEveryByte;
  const uint64_t pastZ = x + (0x80 - 'z' - 1) * kEveryByte;
  return fromA & ~pastZ & ~v & kHighBits;
}

uint64_t MixWord(uint64_t h) {
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

// A hash of n ASCII letters, A-Z folded, eight at a time.
uint64_t HashLetters(const char* s, size_t n) {
  uint64_t h = n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) h = MixWord(h ^ (Load8(s + i) | 0x20 * kEveryByte));
  if (i < n) {
    const uint64_t low = (uint64_t{1} << (8 * (n - i))) - 1;
    h = MixWord(h ^ ((LoadFew(s + i, n - i) | 0x20 * kEveryByte) & low));
  }
  return h;
}

// How often words made of ASCII letters are used in texts, A-Z folded: an
// open hash table of the words, and a count for each.
class WordUses {
 public:
  // The word's number, the same for words that fold alike; -1 for a word
  // that is not all ASCII letters, which no text can use.
  int32_t Add(std::string_view word) {
    if (word.empty() || !std::all_of(word.begin(), word.end(), IsAsciiLetter))
      return -1;
    if (2 * (words_.size() + 1) > slots_.size()) Grow();
    const uint64_t h = HashLetters(word.data(), word.size());
    size_t slot = h & (slots_.size() - 1);
    for (; slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1)) {
      const Word& w = words_[slots_[slot] - 1];
      if (w.hash == h && Same(w, word.data(), word.size()))
        return static_cast<int32_t>(slots_[slot] - 1);
    }
    Word w{h, static_cast<uint32_t>(letters_.size()),
           static_cast<uint32_t>(word.size()), 0, 0};
    if (word.size() < 8) w.few = FewLetters(word.data(), word.size());
    for (char c : word) letters_ += static_cast<char>(c | 0x20);
    words_.push_back(w);
    slots_[slot] = static_cast<uint32_t>(words_.size());
    longest_ = std::max(longest_, word.size());
    return static_cast<int32_t>(words_.size() - 1);
  }

  // Counts each run of ASCII letters of text that is a word added. Eight
  // bytes are looked at together while eight are left: a run that ends
  // within them is taken whole.
  void CountWords(std::string_view text) {
    if (words_.empty()) return;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
      if (end - p >= 8) {
        const uint64_t v = Load8(p);
        const uint64_t letters = LetterBytes(v);
        if (letters == 0) {
          p += 8;
          continue;
        }
        const int before = std::countr_zero(letters) / 8;
        if (before != 0) {
          p += before;
          continue;
        }
        const uint64_t others = ~letters & kHighBits;
        if (others != 0) {
          const size_t n = static_cast<size_t>(std::countr_zero(others) / 8);
          const uint64_t low = (uint64_t{1} << (8 * n)) - 1;
          CountFew(n, (v | 0x20 * kEveryByte) & low);
          p += n;
          continue;
        }
        // Eight letters or more: the run's end, eight bytes at a time.
        const char* const start = p;
        p += 8;
        while (end - p >= 8) {
          const uint64_t more = LetterBytes(Load8(p));
          if (more != kHighBits) {
            p += std::countr_zero(~more & kHighBits) / 8;
            break;
          }
          p += 8;
        }
        if (end - p < 8)
          while (p != end && IsAsciiLetter(*p)) ++p;
        const size_t n = static_cast<size_t>(p - start);
        if (n <= longest_) Count(HashLetters(start, n), start, n);
        continue;
      }
      if (!IsAsciiLetter(*p)) {
        ++p;
        continue;
      }
      const char* const start = p;
      while (p != end && IsAsciiLetter(*p)) ++p;
      const size_t n = static_cast<size_t>(p - start);
      if (n <= longest_) Count(HashLetters(start, n), start, n);
    }
  }

  int Uses(int32_t word) const { return word < 0 ? 0 : words_[word].uses; }

 private:
  struct Word {
    uint64_t hash;
    uint32_t at, size;  // in letters_
    int uses;
    uint64_t few;  // a word of under 8 letters, as FewLetters gives it
  };

  // n (1 to 7) letters from s, A-Z folded, as one number: what HashLetters
  // hashes them as.
  static uint64_t FewLetters(const char* s, size_t n) {
    const uint64_t low = (uint64_t{1} << (8 * n)) - 1;
    return (LoadFew(s, n) | 0x20 * kEveryByte) & low;
  }

  // Counts a run of n (1 to 7) letters given as FewLetters gives them.
  void CountFew(size_t n, uint64_t letters) {
    const uint64_t h = MixWord(n ^ letters);
    for (size_t slot = h & (slots_.size() - 1); slots_[slot] != 0;
         slot = (slot + 1) & (slots_.size() - 1)) {
      Word& w = words_[slots_[slot] - 1];
      if (w.hash == h && w.size == n && w.few == letters) {
        ++w.uses;
        return;
      }
    }
  }

  void Count(uint64_t h, const char* s, size_t n) {
    for (size_t slot = h & (slots_.size() - 1); slots_[slot] != 0;
         slot = (slot + 1) & (slots_.size() - 1)) {
      Word& w = words_[slots_[slot] - 1];
      if (w.hash == h && Same(w, s, n)) {
        ++w.uses;
        return;
      }
    }
  }

  bool Same(const Word& w, const char* s, size_t n) const {
    if (w.size != n) return false;
    const char* l = letters_.data() + w.at;
    for (size_t i = 0; i < n; ++i)
      if (l[i] != static_cast<char>(s[i] | 0x20)) return false;
    return true;
  }

  void Grow() {
    std::vector<uint32_t> bigger(std::max<size_t>(1024, 2 * slots_.size()), 0);
    for (uint32_t i = 0; i < words_.size(); ++i) {
      size_t slot = words_[i].hash & (bigger.size() - 1);
      while (bigger[slot] != 0) slot = (slot + 1) & (bigger.size() - 1);
      bigger[slot] = i + 1;
    }
    slots_.swap(bigger);
  }

  std::string letters_;
  std::vector<Word> words_;
  std::vector<uint32_t> slots_;  // a word's number + 1; 0 is empty
  size_t longest_ = 0;
};

}  // namespace

std::string FoldForSuggestion(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(),
                  [](char c) { return (c & 0x80) == 0; })) {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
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
  // Sense groups (bytes 1 to 20) and a phonetic run (byte 25), eight
  // bytes at a time while eight are left.
  bool phonetic = false;
  size_t i = 0;
  for (; i + 8 <= entryText.size(); i += 8) {
    const uint64_t v = Load8(entryText.data() + i);
    const uint64_t x = v & (0x7F * kEveryByte);
    const uint64_t fromOne = x + (0x80 - 1) * kEveryByte;
    const uint64_t from21 = x + (0x80 - 21) * kEveryByte;
    // One bit a byte, summed into the highest byte.
    senses += static_cast<int>(
        (((fromOne & ~from21 & ~v & kHighBits) >> 7) * kEveryByte) >> 56);
    const uint64_t y = v ^ (25 * kEveryByte);
    phonetic = phonetic || ((y - kEveryByte) & ~y & kHighBits) != 0;
  }
  for (; i < entryText.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(entryText[i]);
    senses += static_cast<unsigned char>(c - 1) < 20;  // a sense group
    phonetic = phonetic || c == 25;
  }
  countNumbered(entryText);
  countNumbered(extendedText);
  return senses + (phonetic ? 1 : 0);
}

SuggestionIndex::SuggestionIndex(std::vector<HeadWord> words)
    : words_(std::move(words)) {
  // Distinct folded forms in the order of their first head word, found
  // through an open hash table of their hashes.
  std::vector<uint32_t> formOfWord(words_.size());
  std::vector<uint64_t> formHash;
  size_t tableSize = 1024;
  while (tableSize < 2 * words_.size()) tableSize *= 2;
  std::vector<uint32_t> table(tableSize, 0);  // a form's number + 1
  for (uint32_t w = 0; w < words_.size(); ++w) {
    std::string folded = FoldForSuggestion(words_[w].utf8);
    const uint64_t h = HashOf(folded);
    size_t slot = MixWord(h) & (tableSize - 1);
    for (; table[slot] != 0; slot = (slot + 1) & (tableSize - 1)) {
      const uint32_t f = table[slot] - 1;
      if (formHash[f] == h && forms_[f].folded == folded) break;
    }
    if (table[slot] == 0) {
      forms_.push_back(Form{std::move(folded), 0, 0});
      formHash.push_back(h);
      table[slot] = static_cast<uint32_t>(forms_.size());
    }
    formOfWord[w] = table[slot] - 1;
  }
  // The head words of each form, in their order.
  for (uint32_t f : formOfWord) ++forms_[f].end;
  uint32_t at = 0;
  for (Form& form : forms_) {
    form.begin = at;
    at += form.end;
    form.end = form.begin;
  }
  formWords_.resize(words_.size());
  for (uint32_t w = 0; w < words_.size(); ++w)
    formWords_[forms_[formOfWord[w]].end++] = w;

  while ((uint64_t{1} << formBits_) < forms_.size()) ++formBits_;
  const uint64_t formMask = (uint64_t{1} << formBits_) - 1;
  keys_.reserve(forms_.size() * 10);
  for (uint64_t f = 0; f < forms_.size(); ++f) {
    const std::string& s = forms_[f].folded;
    keys_.push_back((formHash[f] & ~formMask) | f);
    if (s.size() > kMaxIndexedLength) continue;
    ForEachDeletionHash(s, [&](uint64_t h) {
      keys_.push_back((h & ~formMask) | f);
    });
  }
  // The keys come in the order of their forms: sorting by the bits above
  // the lowest 16 keeps that order among keys alike there, which is the
  // order of the whole key as long as the form's number fills those 16.
  RadixSort(&keys_, formBits_ >= 16 ? 16 : 0);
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
    for (uint32_t k = forms_[f].begin; k < forms_[f].end; ++k) {
      const uint32_t w = formWords_[k];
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
  std::string file, reason;
  if (!ReadWholeFile(path, &file, &reason)) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  // How often each head word, A-Z folded, is used in the dictionary's own
  // texts: a word's share of the definitions follows its share of the
  // language. A word of the texts is a run of ASCII letters, so only head
  // words made of ASCII letters alone can be counted; the others are used
  // 0 times.
  WordUses uses;
  std::vector<std::pair<int32_t, int>> wordAndSenses;
  out->clear();
  const std::function<void(const DictEntryView&)> takeHeadWord =
      [&](const DictEntryView& e) {
        wordAndSenses.emplace_back(uses.Add(e.headWord),
                                   SensesOf(e.text, e.extended));
        SuggestionIndex::HeadWord w;
        const bool ascii = std::all_of(e.headWord.begin(), e.headWord.end(),
                                       [](char c) { return (c & 0x80) == 0; });
        w.utf8 = ascii ? std::string(e.headWord)
                       : AnsiToUtf8(e.headWord.data(), e.headWord.size());
        out->push_back(std::move(w));
      };
  if (!VisitDictionary(file, takeHeadWord, error)) return false;
  // Once every head word is known, the words of every text are counted.
  const std::function<void(const DictEntryView&)> countWords =
      [&uses](const DictEntryView& e) {
        uses.CountWords(e.text);
        uses.CountWords(e.extended);
      };
  if (!VisitDictionary(file, countWords, error)) return false;
  for (size_t i = 0; i < out->size(); ++i)
    (*out)[i].commonness =
        std::log2(1.0 + uses.Uses(wordAndSenses[i].first)) +
        2 * std::log2(1.0 + wordAndSenses[i].second);
  return true;
}

}  // namespace lexora::tools
