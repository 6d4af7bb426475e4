#include "component/suggest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "component/inflection.h"
#include "component/phonetic_key.h"
#include "component/suggest_companion.h"
#include "platform/text.h"
#include "reader/dict_reader.h"
#include "reader/file_bytes.h"

namespace lexora::tools {

namespace {

// What each slip costs, in slips: a change of one character for another
// is one. A letter left out or two neighbours swapped happen in one way
// only, where a wrong or an extra letter is one of many; a doubled letter
// typed single (fre for free) is commoner still. A single letter typed
// double is far commoner than any other letter more, and a key next to the
// right one or one vowel for another commoner than any other change.
constexpr double kLeftOut = 0.6;
constexpr double kSwapped = 0.6;
constexpr double kExtra = 1.0;
constexpr double kChanged = 1.0;
constexpr double kDoubledTypedSingle = 0.55;
constexpr double kSingleTypedDouble = 0.65;
constexpr double kNeighbourKey = 0.9;
constexpr double kVowelForVowel = 0.9;
// A word that sounds as typed (the same phonetic key) costs this, and what
// its spelling as it sounds differs by: a vowel more, less or changed a
// little less than a slip, a consonant as much.
constexpr double kSoundsAlike = 0.7;
constexpr double kSoundVowel = 0.6;
// How many times commoner (log2) a word must be to make up for one slip
// more.
constexpr double kBitsPerSlip = 18;
// The commonest words (the, to, and, of, in: with the default dictionary
// and its word-frequency list, a few hundred words are above this) are
// typed so often that their typists mostly get them right: beyond this
// commonness a word is no likelier meant for being commoner still, and
// among words above it the commoner comes first only where the slips are
// alike. Without it a short slip of a rarer word (lto for lot) is taken
// for a function word with a letter more.
constexpr double kCommonEnough = 29;
// A word typed all in lower case more likely means a common word than a
// name or an abbreviation: a word with a capital counts one slip more.
constexpr double kNameSlips = 1;
// An inflected form is offered a little after a head word as likely.
constexpr double kFormSlips = 0.25;
// Words that sound alike read from the index for one key, at most.
constexpr size_t kMostSoundAlikes = 512;
// Candidates gathered for one word, at most: a long word of the default
// dictionary gathers a few thousand; more comes only from damaged data,
// which would otherwise make a query read and weigh it all.
constexpr size_t kMostCandidates = 32768;
// How much a word-frequency list's count weighs beside the dictionary's
// own (both log2): as much. A list of what people say and write tells
// better than a dictionary's definitions how often a word is typed (the
// definitions use to, or and as far more than people do); the cap above
// keeps its largest counts from deciding alone.
constexpr double kListWeight = 1.0;
// An inflected form the texts use fewer times than this is not offered.
constexpr int kLeastFormUses = 3;
// A form whose base has one or two letters, used this often.
constexpr int kCommonShortFormUses = 100;
// Words of the texts longer than this are not taken for inflected forms.
constexpr size_t kMaxFormLetters = 40;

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
          CountFew(n, (v | 0x20 * kEveryByte) & low, p);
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

  // From now on, CountWords adds every word it meets that is not yet
  // added (up to longest letters), and counts it.
  void AddEveryWord(size_t longest) {
    addEvery_ = true;
    longest_ = std::max(longest_, longest);
  }
  size_t size() const { return words_.size(); }
  // Word number i, A-Z folded.
  std::string_view Letters(size_t i) const {
    return std::string_view(letters_).substr(words_[i].at, words_[i].size);
  }
  // The number of a word of ASCII letters, or -1 when it is not added.
  int32_t Find(std::string_view word) const {
    if (words_.empty() || word.empty() ||
        !std::all_of(word.begin(), word.end(), IsAsciiLetter))
      return -1;
    const uint64_t h = HashLetters(word.data(), word.size());
    for (size_t slot = h & (slots_.size() - 1); slots_[slot] != 0;
         slot = (slot + 1) & (slots_.size() - 1)) {
      const Word& w = words_[slots_[slot] - 1];
      if (w.hash == h && Same(w, word.data(), word.size()))
        return static_cast<int32_t>(slots_[slot] - 1);
    }
    return -1;
  }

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
  void CountFew(size_t n, uint64_t letters, const char* s) {
    const uint64_t h = MixWord(n ^ letters);
    for (size_t slot = h & (slots_.size() - 1); slots_[slot] != 0;
         slot = (slot + 1) & (slots_.size() - 1)) {
      Word& w = words_[slots_[slot] - 1];
      if (w.hash == h && w.size == n && w.few == letters) {
        ++w.uses;
        return;
      }
    }
    if (addEvery_) ++words_[Add(std::string_view(s, n))].uses;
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
    if (addEvery_) ++words_[Add(std::string_view(s, n))].uses;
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
  bool addEvery_ = false;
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

namespace {

// Where a lower-case letter sits on a QWERTY keyboard: its row, and its
// place along the row with the rows' stagger.
bool KeyPlace(char c, int* row, double* x) {
  static const char* const kRows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const double kStagger[3] = {0, 0.25, 0.75};
  for (int r = 0; r < 3; ++r) {
    const char* at = std::strchr(kRows[r], c);
    if (c != '\0' && at != nullptr) {
      *row = r;
      *x = static_cast<double>(at - kRows[r]) + kStagger[r];
      return true;
    }
  }
  return false;
}

bool NeighbourKeys(char a, char b) {
  int ra, rb;
  double xa, xb;
  if (a == b || !KeyPlace(a, &ra, &xa) || !KeyPlace(b, &rb, &xb)) return false;
  // Beside it on its row, or touching it on the row above or below.
  if (ra == rb) return std::abs(xa - xb) == 1.0;
  return std::abs(ra - rb) == 1 && std::abs(xa - xb) < 1.0;
}

bool IsVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// What it costs, in slips, to turn meant into typed (both folded): the
// edit distance with the slips weighed as the constants above say.
double SlipCost(std::string_view typed, std::string_view meant) {
  const size_t n = typed.size(), m = meant.size();
  std::vector<double> prev2(m + 1), prev(m + 1), cur(m + 1);
  auto leftOut = [&meant, m](size_t j) {  // meant[j] not typed
    const bool doubled = (j > 0 && meant[j] == meant[j - 1]) ||
                         (j + 1 < m && meant[j] == meant[j + 1]);
    return doubled ? kDoubledTypedSingle : kLeftOut;
  };
  auto extra = [&typed, n](size_t i) {  // typed[i] not meant
    const bool doubled = (i > 0 && typed[i] == typed[i - 1]) ||
                         (i + 1 < n && typed[i] == typed[i + 1]);
    return doubled ? kSingleTypedDouble : kExtra;
  };
  prev[0] = 0;
  for (size_t j = 1; j <= m; ++j) prev[j] = prev[j - 1] + leftOut(j - 1);
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = prev[0] + extra(i - 1);
    for (size_t j = 1; j <= m; ++j) {
      const char a = typed[i - 1], b = meant[j - 1];
      double change = 0;
      if (a != b)
        change = NeighbourKeys(a, b)            ? kNeighbourKey
                 : IsVowel(a) && IsVowel(b)     ? kVowelForVowel
                                                : kChanged;
      double v = std::min({prev[j] + extra(i - 1), cur[j - 1] + leftOut(j - 1),
                           prev[j - 1] + change});
      if (i > 1 && j > 1 && a == meant[j - 2] && typed[i - 2] == b)
        v = std::min(v, prev2[j - 2] + kSwapped);
      cur[j] = v;
    }
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[m];
}

// What it costs, in slips, to turn one sound spelling into another: a
// vowel more, less or changed costs less (spellings of one sound differ
// most in their vowels: thru, through), a consonant as a slip does.
double SoundCost(std::string_view a, std::string_view b) {
  auto vowel = [](char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
  };
  const size_t n = a.size(), m = b.size();
  std::vector<double> prev(m + 1), cur(m + 1);
  auto one = [&vowel](char c) { return vowel(c) ? kSoundVowel : kChanged; };
  prev[0] = 0;
  for (size_t j = 1; j <= m; ++j) prev[j] = prev[j - 1] + one(b[j - 1]);
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = prev[0] + one(a[i - 1]);
    for (size_t j = 1; j <= m; ++j) {
      const char x = a[i - 1], y = b[j - 1];
      const double change = x == y                     ? 0
                            : vowel(x) && vowel(y)     ? kSoundVowel
                                                       : kChanged;
      cur[j] = std::min({prev[j] + one(x), cur[j - 1] + one(y),
                         prev[j - 1] + change});
    }
    std::swap(prev, cur);
  }
  return prev[m];
}

// The least sound cost between the sound spellings of two folded words,
// either reading of gh.
double LeastSoundCost(const std::string& a, const std::string& b) {
  double least = SoundCost(SoundSpelling(a), SoundSpelling(b));
  least = std::min(least, SoundCost(SoundSpelling(a, true), SoundSpelling(b)));
  least = std::min(least, SoundCost(SoundSpelling(a), SoundSpelling(b, true)));
  return least;
}

bool HasUpper(const std::string& w) {
  return std::any_of(w.begin(), w.end(),
                     [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The words of an index as its data holds them: each with its folded
// spelling, its commonness and whether it is an inflected form.
std::vector<SuggestionWord> ToSuggestionWords(
    std::vector<SuggestionIndex::HeadWord> words) {
  std::vector<SuggestionWord> list;
  list.reserve(words.size());
  for (SuggestionIndex::HeadWord& w : words) {
    SuggestionWord s;
    s.folded = FoldForSuggestion(w.utf8);
    s.utf8 = std::move(w.utf8);
    s.commonness = static_cast<float>(w.commonness);
    s.flags = w.form ? kSuggestionWordIsForm : 0;
    list.push_back(std::move(s));
  }
  return list;
}

}  // namespace

SuggestionIndex::SuggestionIndex(std::vector<HeadWord> words) {
  std::vector<SuggestionWord> list = ToSuggestionWords(std::move(words));
  std::string why;
  data_ = SuggestionData::FromBytes(BuildSuggestionData(list, DictionaryTie{}),
                                    nullptr, &why);
}

std::unique_ptr<SuggestionIndex> SuggestionIndex::Over(
    std::unique_ptr<const SuggestionData> data) {
  auto index = std::make_unique<SuggestionIndex>(std::vector<HeadWord>{});
  index->data_ = std::move(data);
  return index;
}

SuggestionIndex::~SuggestionIndex() = default;

size_t SuggestionIndex::size() const {
  return data_ == nullptr ? 0 : data_->wordCount();
}

size_t SuggestionIndex::headWords() const {
  return data_ == nullptr ? 0 : data_->headWordCount();
}

std::unique_ptr<SuggestionIndex> SuggestionIndex::FromCompanion(
    const std::string& path, std::string* note) {
  note->clear();
  const std::string companion = SuggestionCompanionPath(path);
  // No companion file is no fault: suggestions are made from the
  // dictionary, as they are for a dictionary built before there were any.
  std::error_code ec;
  if (std::filesystem::symlink_status(companion, ec).type() ==
      std::filesystem::file_type::not_found)
    return nullptr;
  DictionaryTie tie;
  std::string why;
  if (TieOfDictionaryFile(path, &tie, &why)) {
    std::unique_ptr<SuggestionData> data =
        SuggestionData::FromFile(companion, tie, &why);
    if (data != nullptr) return Over(std::move(data));
  }
  *note = "suggestion data '" + companion + "' not used (" + why +
          "): reading the dictionary instead";
  return nullptr;
}

std::unique_ptr<SuggestionIndex> SuggestionIndex::FromDictionary(
    const std::string& path, std::string* error) {
  std::string bytes;
  if (!MakeSuggestionData(path, nullptr, &bytes, error)) return nullptr;
  std::unique_ptr<SuggestionData> data =
      SuggestionData::FromBytes(std::move(bytes), nullptr, error);
  if (data == nullptr) return nullptr;
  return Over(std::move(data));
}

std::unique_ptr<SuggestionIndex> SuggestionIndex::ForDictionary(
    const std::string& path, std::string* note) {
  std::unique_ptr<SuggestionIndex> index = FromCompanion(path, note);
  if (index != nullptr) return index;
  std::string error;
  return FromDictionary(path, &error);
}

std::vector<std::string> SuggestionIndex::Suggest(std::string_view word,
                                                  size_t count) const {
  std::vector<std::string> out;
  if (count == 0 || data_ == nullptr || data_->formCount() == 0) return out;
  const SuggestionData& data = *data_;
  const std::string q = FoldForSuggestion(word);
  // Keys of q: itself, its deletions and theirs. A word within one edit
  // shares one with its own keys (a swap of neighbours loses one of the
  // two on either side).
  std::vector<uint32_t> candidates;
  data.AddDeletionCandidates(SuggestionKeyHash(q), &candidates);
  if (q.size() <= kMaxIndexedLength + kMaxEdits) {
    std::string d;
    for (size_t i = 0; i < q.size(); ++i) {
      if (i > 0 && q[i] == q[i - 1]) continue;
      d.assign(q, 0, i);
      d.append(q, i + 1);
      data.AddDeletionCandidates(SuggestionKeyHash(d), &candidates);
      std::string dd;
      for (size_t k = 0; k < d.size(); ++k) {
        if (k > 0 && d[k] == d[k - 1]) continue;
        dd.assign(d, 0, k);
        dd.append(d, k + 1);
        data.AddDeletionCandidates(SuggestionKeyHash(dd), &candidates);
      }
    }
  }
  // A key of one sound says too little to go by. A gh typed was meant: a
  // word spelt as it sounds leaves it out (nite, thru).
  std::vector<std::string> sounds;
  if (q.size() <= kMaxIndexedLength && q.find("gh") == std::string::npos)
    for (std::string& key : PhoneticKeysOf(q))
      if (key.size() >= 2) sounds.push_back(std::move(key));
  for (const std::string& key : sounds)
    data.AddPhoneticCandidates(SuggestionKeyHash(key), kMostSoundAlikes,
                               &candidates);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()),
                   candidates.end());
  if (candidates.size() > kMostCandidates) candidates.resize(kMostCandidates);

  const bool lowerQuery =
      std::none_of(word.begin(), word.end(),
                   [](char c) { return c >= 'A' && c <= 'Z'; });
  struct Ranked {
    bool same;      // the word typed but for case and accents
    double score;   // the lower, the likelier
    double common;  // how common the word is, uncapped
    std::string utf8;
  };
  std::vector<Ranked> ranked;
  SuggestionData::Form form;
  SuggestionData::Word w;
  for (uint32_t f : candidates) {
    if (!data.ReadForm(f, &form)) continue;
    const int edits = EditDistance(q, form.folded, kMaxEdits + 2);
    double slips = 0;
    if (edits <= kMaxEdits) slips = SlipCost(q, form.folded);
    bool alike = false;
    if (!sounds.empty() && form.folded.size() <= kMaxIndexedLength) {
      for (const std::string& key : PhoneticKeysOf(form.folded))
        alike = alike ||
                std::find(sounds.begin(), sounds.end(), key) != sounds.end();
    }
    if (edits > kMaxEdits + 2 || (edits > kMaxEdits && !alike)) continue;
    if (alike) {
      const double bySound = kSoundsAlike + LeastSoundCost(q, form.folded);
      slips = edits <= kMaxEdits ? std::min(slips, bySound) : bySound;
    }
    for (uint32_t k = form.firstWord; k < form.firstWord + form.words; ++k) {
      uint32_t number;
      if (!data.ReadFormWord(k, &number) || !data.ReadWord(number, &w))
        continue;
      const bool name = lowerQuery && HasUpper(w.utf8);
      const bool isForm = (w.flags & kSuggestionWordIsForm) != 0;
      // A form that is the word typed would have been found by the suffix
      // rules: it is not what was meant by a word that was not found.
      if (isForm && edits == 0) continue;
      ranked.push_back(Ranked{
          edits == 0 && !name,
          (slips + (name ? kNameSlips : 0) + (isForm ? kFormSlips : 0)) *
                  kBitsPerSlip -
              std::min(static_cast<double>(w.commonness), kCommonEnough),
          w.commonness, std::move(w.utf8)});
    }
  }
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.same != b.same) return a.same;
    if (a.score != b.score) return a.score < b.score;
    if (a.common != b.common) return a.common > b.common;
    return a.utf8 < b.utf8;
  });
  for (Ranked& r : ranked) {
    if (out.size() == count) break;
    // Words of several forms may be alike only in a damaged file.
    if (std::find(out.begin(), out.end(), r.utf8) != out.end()) continue;
    out.push_back(std::move(r.utf8));
  }
  return out;
}

std::vector<std::string> SuggestionIndex::Matching(std::string_view key,
                                                   bool prefix,
                                                   size_t limit) const {
  std::vector<std::string> out;
  if (data_ == nullptr) return out;
  SuggestionData::Form form;
  SuggestionData::Word w;
  for (uint32_t f = data_->LowerBound(key);
       f < data_->formCount() && out.size() < limit; ++f) {
    if (!data_->ReadForm(f, &form)) break;
    const bool matches = prefix ? form.folded.compare(0, key.size(), key) == 0
                                : form.folded == key;
    if (!matches) break;
    std::vector<std::string> heads;
    for (uint32_t k = form.firstWord; k < form.firstWord + form.words; ++k) {
      uint32_t number;
      if (data_->ReadFormWord(k, &number) && data_->ReadWord(number, &w) &&
          (w.flags & kSuggestionWordIsForm) == 0)
        heads.push_back(std::move(w.utf8));
    }
    std::sort(heads.begin(), heads.end());
    heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
    for (std::string& h : heads)
      if (out.size() < limit) out.push_back(std::move(h));
  }
  return out;
}

namespace {

// Every head word of a dictionary's bytes with how common it is, and the
// inflected forms its texts use (and frequencies names) that the suffix
// rules reduce to a head word.
bool CollectSuggestionWords(const std::string& file,
                            const WordFrequencies* frequencies,
                            bool withForms,
                            std::vector<SuggestionIndex::HeadWord>* out,
                            std::string* error) {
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
  const size_t headForms = uses.size();
  // Once every head word is known, the words of every text are counted
  // (and, for the forms, every other word too).
  if (withForms) uses.AddEveryWord(kMaxFormLetters);
  const std::function<void(const DictEntryView&)> countWords =
      [&uses](const DictEntryView& e) {
        uses.CountWords(e.text);
        uses.CountWords(e.extended);
      };
  if (!VisitDictionary(file, countWords, error)) return false;

  // What the frequency list says of a word, by its number.
  std::unordered_map<int32_t, double> listed;
  if (frequencies != nullptr) {
    for (const auto& [word, count] : *frequencies) {
      int32_t id = uses.Find(word);
      if (id < 0 && withForms && word.size() <= kMaxFormLetters)
        id = uses.Add(word);
      if (id >= 0) listed[id] = std::max(listed[id], count);
    }
  }
  auto fromList = [&listed](int32_t id) {
    auto it = listed.find(id);
    return it == listed.end() ? 0.0
                              : kListWeight * std::log2(1.0 + it->second);
  };
  std::vector<int> sensesOf(headForms, 0);
  for (size_t i = 0; i < out->size(); ++i) {
    const auto [id, senses] = wordAndSenses[i];
    // A letter alone is a word of the texts mostly as the end of one cut
    // by an apostrophe (John's, don't): its uses say nothing.
    const bool letter = (*out)[i].utf8.size() == 1;
    (*out)[i].commonness = std::log2(1.0 + (letter ? 0 : uses.Uses(id))) +
                           2 * std::log2(1.0 + senses) + fromList(id);
    if (id >= 0) sensesOf[id] = std::max(sensesOf[id], senses);
  }
  if (!withForms) return true;
  // The other words, where the suffix rules reduce them to a head word:
  // offered as they are written (happened), weighed by their own use and
  // their head word's senses.
  char buffer[kMaxFormLetters + 2];
  for (size_t id = headForms; id < uses.size(); ++id) {
    const int32_t number = static_cast<int32_t>(id);
    if (uses.Uses(number) < kLeastFormUses && listed.count(number) == 0)
      continue;
    const std::string word(uses.Letters(id));
    int32_t base = -1;
    const bool reduced = FindInflectedForm(
        word.c_str(), buffer, sizeof buffer, [&](const char* form) {
          const int32_t found = uses.Find(form);
          if (found < 0 || static_cast<size_t>(found) >= headForms)
            return false;
          base = found;
          return true;
        });
    // A base of one or two letters is mostly a letter or an abbreviation
    // that a word of another kind happens to reduce to (les, sed), unless
    // the texts use the word very often (his, her, and).
    if (!reduced || base < 0 ||
        (uses.Letters(static_cast<size_t>(base)).size() < 3 &&
         uses.Uses(number) < kCommonShortFormUses))
      continue;
    SuggestionIndex::HeadWord w;
    w.utf8 = word;
    w.form = true;
    w.commonness = std::log2(1.0 + uses.Uses(number)) +
                   2 * std::log2(1.0 + sensesOf[base]) + fromList(number);
    out->push_back(std::move(w));
  }
  return true;
}

}  // namespace

bool ReadHeadWordsForSuggestions(const std::string& path,
                                 std::vector<SuggestionIndex::HeadWord>* out,
                                 std::string* error) {
  std::string file, reason;
  if (!ReadWholeFile(path, &file, &reason)) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  return CollectSuggestionWords(file, nullptr, false, out, error);
}

bool ReadWordFrequencies(const std::string& path, WordFrequencies* out,
                         std::string* error) {
  std::string text;
  size_t longLine = 0;
  const TextLimits limits = {uint64_t{256} << 20, 4096};
  if (!ReadTextFile(path, limits, &text, &longLine, error)) return false;
  if (longLine != 0) {
    *error = "line " + std::to_string(longLine) + " is too long";
    return false;
  }
  out->clear();
  std::vector<std::pair<std::string, double>> ranked;  // a word alone
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    constexpr const char* kSeparators = " \t,";
    const size_t blank = line.find_first_of(kSeparators);
    const std::string word = FoldForSuggestion(line.substr(0, blank));
    if (word.empty()) continue;
    if (blank == std::string_view::npos) {
      ranked.emplace_back(word, 0);
      continue;
    }
    const size_t from = line.find_first_not_of(kSeparators, blank);
    const std::string count(
        line.substr(from == std::string_view::npos ? line.size() : from));
    char* stop = nullptr;
    const double v = std::strtod(count.c_str(), &stop);
    if (stop == count.c_str() || !(v >= 0) || v > 1e15) continue;
    out->emplace_back(word, v);
  }
  for (size_t i = 0; i < ranked.size(); ++i)
    out->emplace_back(ranked[i].first, static_cast<double>(ranked.size() - i));
  return true;
}

bool MakeSuggestionData(const std::string& path,
                        const WordFrequencies* frequencies, std::string* data,
                        std::string* error) {
  std::string file, reason;
  if (!ReadWholeFile(path, &file, &reason)) {
    *error = "cannot read " + path + ": " + reason;
    return false;
  }
  std::vector<SuggestionIndex::HeadWord> words;
  if (!CollectSuggestionWords(file, frequencies, true, &words, error))
    return false;
  std::vector<SuggestionWord> list = ToSuggestionWords(std::move(words));
  *data = BuildSuggestionData(list, TieOfDictionaryBytes(file));
  return true;
}

}  // namespace lexora::tools
