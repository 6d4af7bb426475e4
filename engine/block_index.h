// An index of the entries of one data block, so that a block scanned again
// and again (a crowded key's, with thousands of head words) answers a
// query without walking every entry and building its key anew.
//
// Scan gives exactly what the straightforward scan of the block gives
// (rounds for the word's first n bytes, n from its length down to 0, each
// a first pass that takes an entry of another key or the exact stored
// form and a second that takes the first head word not less than the
// word, A-Z folded): the entries, their keys and head-word lengths are
// found once; the exact forms are found through hash tables; the second
// pass is a binary search where the block's head words are in order, and
// the walk itself where they are not (a damaged file). In order, a word
// that is a head word but for the case of A-Z (a case variant) is found
// through a hash table of the folded head words instead.
#ifndef LEXORA_ENGINE_BLOCK_INDEX_H_
#define LEXORA_ENGINE_BLOCK_INDEX_H_

#include <cstdint>
#include <memory>

#include "engine/block_scan.h"
#include "format/format.h"

namespace lexora::engine {

class BlockIndex {
 public:
  BlockIndex() = default;
  BlockIndex(const BlockIndex&) = delete;
  BlockIndex& operator=(const BlockIndex&) = delete;

  // Indexes the entries of block (size bytes) up to the first one a scan
  // stops at. The block must stay in place, unchanged, while the index is
  // used. False, leaving the index empty, when memory runs out.
  bool Build(const unsigned char* block, int32_t size);
  void Clear();
  bool built() const { return block_ != nullptr; }
  // The memory the index holds, in bytes.
  uint64_t MemoryBytes() const;

  // The entry that the straightforward scan of the block takes for word
  // (NUL-ended), comparing head words without their trailing blanks in the
  // first pass when withoutTrailingBlanks is set. On true, *found is the
  // entry and *matchedLength the head word's length as that pass saw it.
  // REQUIRES: built().
  bool Scan(const char* word, bool withoutTrailingBlanks, BlockEntry* found,
            int32_t* matchedLength) const;

 private:
  struct Entry {
    uint32_t offset;        // of the head word, from the block's start
    uint16_t contentLess1;  // L - 1
    uint8_t hl;             // head-word length
    uint8_t trimmed;        // hl less the trailing blanks
  };
  // Open addressing: entry number + 1 of the first entry with a given
  // head word (trimmed, or as stored), 0 for an empty slot.
  struct Table {
    std::unique_ptr<uint32_t[]> slots;
    uint32_t mask = 0;
  };

  const unsigned char* HeadWord(uint32_t i) const {
    return block_ + entries_[i].offset;
  }
  BlockEntry EntryAt(uint32_t i) const;
  uint32_t LengthIn(uint32_t i, bool trimmed) const {
    return trimmed ? entries_[i].trimmed : entries_[i].hl;
  }
  // The first entry whose head word (trimmed or not) is word's first n
  // bytes, or count_.
  uint32_t FindExact(const Table& table, bool trimmed,
                     const unsigned char* word, uint32_t n) const;
  // The first entry of at least n bytes whose first n bytes, folded, are
  // not less than word's, or count_.
  uint32_t FindNotLess(const unsigned char* word, uint32_t n) const;
  // The first entry whose head word is n bytes long and, folded, equals
  // word's first n bytes folded, or count_. Only for a block in order.
  uint32_t FindFolded(const unsigned char* word, uint32_t n) const;
  bool Insert(Table* table, bool trimmed, uint32_t i);
  void InsertFolded(uint32_t i);

  const unsigned char* block_ = nullptr;
  uint32_t count_ = 0;
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<WordKey[]> keys_;
  // The first entry whose key differs from entry 0's, or count_.
  uint32_t firstOtherKey_ = 0;
  // Whether the head words are in order, A-Z folded, so that the second
  // pass can search rather than walk.
  bool ordered_ = false;
  // longestFrom_[i]: the longest head word from entry i on.
  std::unique_ptr<uint8_t[]> longestFrom_;
  Table trimmedTable_;
  Table storedTable_;
  // The head words folded, as stored; made only for a block in order.
  Table foldedTable_;
};

}  // namespace lexora::engine

#endif  // LEXORA_ENGINE_BLOCK_INDEX_H_
