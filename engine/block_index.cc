#include "engine/block_index.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lexora::engine {
namespace {

// A head word's length is one byte.
constexpr uint32_t kLongestHeadWord = 255;

uint32_t HashBytes(const unsigned char* s, uint32_t n) {
  uint32_t h = 2166136261u;
  for (uint32_t i = 0; i < n; ++i) h = (h ^ s[i]) * 16777619u;
  return h;
}

// HashBytes of the bytes with A-Z folded.
uint32_t HashFolded(const unsigned char* s, uint32_t n) {
  uint32_t h = 2166136261u;
  for (uint32_t i = 0; i < n; ++i) h = (h ^ FoldAsciiCase(s[i])) * 16777619u;
  return h;
}

// Whether the n bytes of a and b are the same with A-Z folded.
bool EqualFolded(const unsigned char* a, const unsigned char* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
  return true;
}

// a's first an bytes against b's first bn bytes, A-Z folded, unsigned
// bytes, the first difference deciding and a shorter prefix coming first.
int CompareFolded(const unsigned char* a, uint32_t an, const unsigned char* b,
                  uint32_t bn) {
  const uint32_t n = std::min(an, bn);
  for (uint32_t i = 0; i < n; ++i) {
    const unsigned char x = FoldAsciiCase(a[i]);
    const unsigned char y = FoldAsciiCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return an == bn ? 0 : (an < bn ? -1 : 1);
}

int32_t LengthOf(const char* s) {
  const size_t n = std::strlen(s);
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

}  // namespace

void BlockIndex::Clear() {
  block_ = nullptr;
  count_ = 0;
  entries_.reset();
  keys_.reset();
  longestFrom_.reset();
  trimmedTable_ = Table();
  storedTable_ = Table();
  foldedTable_ = Table();
  firstOtherKey_ = 0;
  ordered_ = false;
}

bool BlockIndex::Insert(Table* table, bool trimmed, uint32_t i) {
  const uint32_t n = LengthIn(i, trimmed);
  for (uint32_t slot = HashBytes(HeadWord(i), n) & table->mask;;
       slot = (slot + 1) & table->mask) {
    const uint32_t at = table->slots[slot];
    if (at == 0) {
      table->slots[slot] = i + 1;
      return true;
    }
    // The first entry with this head word keeps the slot.
    const uint32_t other = at - 1;
    if (LengthIn(other, trimmed) == n &&
        std::memcmp(HeadWord(other), HeadWord(i), n) == 0)
      return true;
  }
}

void BlockIndex::InsertFolded(uint32_t i) {
  const uint32_t n = entries_[i].hl;
  for (uint32_t slot = HashFolded(HeadWord(i), n) & foldedTable_.mask;;
       slot = (slot + 1) & foldedTable_.mask) {
    const uint32_t at = foldedTable_.slots[slot];
    if (at == 0) {
      foldedTable_.slots[slot] = i + 1;
      return;
    }
    // The first entry with this folded head word keeps the slot.
    const uint32_t other = at - 1;
    if (entries_[other].hl == n && EqualFolded(HeadWord(other), HeadWord(i), n))
      return;
  }
}

bool BlockIndex::Build(const unsigned char* block, int32_t size) {
  Clear();
  if (block == nullptr) return false;
  uint32_t count = 0;
  BlockEntry e;
  for (int32_t pos = 0; NextBlockEntry(block, size, &pos, &e);) ++count;

  uint32_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  entries_.reset(new (std::nothrow) Entry[count]);
  keys_.reset(new (std::nothrow) WordKey[count]);
  longestFrom_.reset(new (std::nothrow) uint8_t[count + 1]);
  trimmedTable_.slots.reset(new (std::nothrow) uint32_t[slots]());
  storedTable_.slots.reset(new (std::nothrow) uint32_t[slots]());
  if (!entries_ || !keys_ || !longestFrom_ || !trimmedTable_.slots ||
      !storedTable_.slots) {
    Clear();
    return false;
  }
  trimmedTable_.mask = storedTable_.mask = slots - 1;
  block_ = block;
  count_ = count;

  uint32_t i = 0;
  for (int32_t pos = 0; i < count && NextBlockEntry(block, size, &pos, &e); ++i) {
    Entry& x = entries_[i];
    x.offset = static_cast<uint32_t>(e.headWord - block);
    x.contentLess1 = e.contentLess1;
    x.hl = e.hl;
    x.trimmed = static_cast<uint8_t>(LengthWithoutTrailingBlanks(e.headWord, e.hl));
    // Blanks at the end never change a key: it is the same over the head
    // word with or without them.
    keys_[i] = MakeWordKey(reinterpret_cast<const char*>(e.headWord), e.hl);
  }
  firstOtherKey_ = count;
  for (uint32_t k = 1; k < count; ++k) {
    if (!(keys_[k] == keys_[0])) {
      firstOtherKey_ = k;
      break;
    }
  }
  ordered_ = true;
  for (uint32_t k = 1; k < count && ordered_; ++k)
    ordered_ = CompareFolded(HeadWord(k - 1), entries_[k - 1].hl, HeadWord(k),
                             entries_[k].hl) <= 0;
  longestFrom_[count] = 0;
  for (uint32_t k = count; k-- > 0;)
    longestFrom_[k] = std::max(longestFrom_[k + 1], entries_[k].hl);
  for (uint32_t k = 0; k < count; ++k) {
    Insert(&trimmedTable_, true, k);
    Insert(&storedTable_, false, k);
  }
  // Without memory for it, case variants are searched for as other words.
  if (ordered_) {
    foldedTable_.slots.reset(new (std::nothrow) uint32_t[slots]());
    if (foldedTable_.slots) {
      foldedTable_.mask = slots - 1;
      for (uint32_t k = 0; k < count; ++k) InsertFolded(k);
    }
  }
  return true;
}

uint64_t BlockIndex::MemoryBytes() const {
  if (!built()) return 0;
  const uint64_t tables = foldedTable_.slots ? 3 : 2;
  return uint64_t{count_} * (sizeof(Entry) + sizeof(WordKey) + 1) + 1 +
         tables * (uint64_t{trimmedTable_.mask} + 1) * sizeof(uint32_t);
}

BlockEntry BlockIndex::EntryAt(uint32_t i) const {
  BlockEntry e;
  e.headWord = HeadWord(i);
  e.hl = entries_[i].hl;
  e.contentLess1 = entries_[i].contentLess1;
  return e;
}

uint32_t BlockIndex::FindExact(const Table& table, bool trimmed,
                               const unsigned char* word, uint32_t n) const {
  if (n > kLongestHeadWord) return count_;
  for (uint32_t slot = HashBytes(word, n) & table.mask;;
       slot = (slot + 1) & table.mask) {
    const uint32_t at = table.slots[slot];
    if (at == 0) return count_;
    const uint32_t i = at - 1;
    if (LengthIn(i, trimmed) == n && std::memcmp(HeadWord(i), word, n) == 0)
      return i;
  }
}

uint32_t BlockIndex::FindFolded(const unsigned char* word, uint32_t n) const {
  if (n > kLongestHeadWord || !foldedTable_.slots) return count_;
  for (uint32_t slot = HashFolded(word, n) & foldedTable_.mask;;
       slot = (slot + 1) & foldedTable_.mask) {
    const uint32_t at = foldedTable_.slots[slot];
    if (at == 0) return count_;
    const uint32_t i = at - 1;
    if (entries_[i].hl == n && EqualFolded(HeadWord(i), word, n)) return i;
  }
}

uint32_t BlockIndex::FindNotLess(const unsigned char* word, uint32_t n) const {
  if (!ordered_) {
    for (uint32_t i = 0; i < count_; ++i) {
      if (entries_[i].hl >= n && FoldedNotLess(HeadWord(i), word, n)) return i;
    }
    return count_;
  }
  // In order, a head word of n bytes that equals the word folded is the
  // first that qualifies, when it is the first such: a head word before it
  // is not greater, so it is either less in its first n bytes, or equal in
  // them and then longer (greater, as a longer word comes after its
  // prefix) or of n bytes (an earlier such head word).
  const uint32_t folded = FindFolded(word, n);
  if (folded < count_) return folded;
  // Otherwise the entries whose first n bytes are not less than the word's
  // (a shorter head word counting as its own length) come last: the first
  // of them is found by halving.
  uint32_t lo = 0;
  uint32_t hi = count_;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const uint32_t m = std::min<uint32_t>(entries_[mid].hl, n);
    if (CompareFolded(HeadWord(mid), m, word, n) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (uint32_t i = lo; i < count_; ++i) {
    if (longestFrom_[i] < n) break;
    if (entries_[i].hl >= n) return i;
  }
  return count_;
}

bool BlockIndex::Scan(const char* word, bool withoutTrailingBlanks,
                      BlockEntry* found, int32_t* matchedLength) const {
  const auto* w = reinterpret_cast<const unsigned char*>(word);
  const Table& table = withoutTrailingBlanks ? trimmedTable_ : storedTable_;
  // The rounds of the straightforward scan, each answered from the index.
  for (int32_t n = LengthOf(word);; --n) {
    // First pass: the first entry whose key differs from the word's first
    // n bytes', or that is the exact stored form, whichever comes first.
    const WordKey key = MakeWordKey(word, static_cast<size_t>(n));
    uint32_t first = count_;
    if (count_ > 0) first = keys_[0] == key ? firstOtherKey_ : 0;
    first = std::min(first, FindExact(table, withoutTrailingBlanks, w,
                                      static_cast<uint32_t>(n)));
    if (first < count_) {
      *found = EntryAt(first);
      *matchedLength = static_cast<int32_t>(LengthIn(first, withoutTrailingBlanks));
      return true;
    }
    const uint32_t second = FindNotLess(w, static_cast<uint32_t>(n));
    if (second < count_) {
      *found = EntryAt(second);
      *matchedLength = entries_[second].hl;
      return true;
    }
    if (n == 0) return false;
    if (n > static_cast<int32_t>(kLongestHeadWord) + 1)
      n = static_cast<int32_t>(kLongestHeadWord) + 1;
  }
}

}  // namespace lexora::engine
