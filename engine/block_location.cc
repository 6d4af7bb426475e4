// Block location: from a word's key to the one data block that must hold
// it, through the bucket table and the bucket's sub-index records.
#include <cstring>
#include <memory>

#include "engine/block_scan.h"
#include "engine/dict_engine.h"

// The engine's own helpers for tables and blocks.
using namespace lexora::engine;

namespace {

constexpr size_t kRecord = DICT_SUBINDEX_RECORD_SIZE;

// The low seven bits of record i's two key characters as one number, which
// orders records as the writer sorts them (third character, then fourth).
int32_t PairOf(const unsigned char* records, int32_t i) {
  const unsigned char* r = records + kRecord * static_cast<size_t>(i);
  return ((r[DICT_SUBINDEX_KEYCHAR3] & DICT_KEYCHAR_MASK) << 8) |
         (r[DICT_SUBINDEX_KEYCHAR4] & DICT_KEYCHAR_MASK);
}

int32_t PairOf(unsigned char keyChar3, unsigned char keyChar4) {
  return (keyChar3 << 8) | keyChar4;
}

// The first of n records in order whose pair is not below pair, or n.
int32_t FirstPairNotBelow(const unsigned char* records, int32_t n,
                          int32_t pair) {
  int32_t low = 0;
  int32_t high = n;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (PairOf(records, middle) < pair)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// The first of n records whose key characters equal key[2] and key[3], or
// -1. Records in order are searched, others walked.
int32_t FindKeyMatch(const unsigned char* records, int32_t n,
                     const WordKey& key, bool inOrder) {
  if (records == nullptr) return -1;
  const int32_t pair = PairOf(key.c[2], key.c[3]);
  if (inOrder) {
    const int32_t i = FirstPairNotBelow(records, n, pair);
    return i < n && PairOf(records, i) == pair ? i : -1;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (PairOf(records, i) == pair) return i;
  }
  return -1;
}

// When no record carries the key: for a blank third character, the first
// record of blank third character and a fourth character below the key's;
// otherwise the first record whose third character is above the key's.
// -1 when there is none. In order, the records of a blank third character
// lie together, the one of the lowest fourth character first.
int32_t FindOrderedChoice(const unsigned char* records, int32_t n,
                          const WordKey& key, bool inOrder) {
  if (records == nullptr) return -1;
  const bool blank = key.c[2] == ' ';
  if (inOrder) {
    const int32_t i = FirstPairNotBelow(
        records, n, blank ? PairOf(' ', 0) : PairOf(key.c[2] + 1, 0));
    if (i >= n) return -1;
    if (!blank) return i;
    const int32_t pair = PairOf(records, i);
    return pair >> 8 == ' ' && (pair & 0xFF) < key.c[3] ? i : -1;
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t pair = PairOf(records, i);
    if (blank) {
      if (pair >> 8 == ' ' && (pair & 0xFF) < key.c[3]) return i;
    } else if (pair >> 8 > key.c[2]) {
      return i;
    }
  }
  return -1;
}

}  // namespace

uint16_t CDictEngine::LocateBlock(const char* word, uint32_t* start,
                                  int32_t* length, uint32_t* end) {
  if (word == nullptr) return DICT_ERR_PARAM;
  const WordKey key = MakeWordKey(word, 4);
  // The block depends on the key alone: the word's forms that the suffix
  // rules try, and the head word found for it, mostly share the word's.
  if (m_LocatedKey.valid && m_LocatedKey.key == key) {
    m_LocatedRecord = m_LocatedKey.record;
    *start = m_LocatedKey.start;
    *length = m_LocatedKey.length;
    *end = m_LocatedKey.start + static_cast<uint32_t>(m_LocatedKey.length);
    return DICT_OK;
  }
  const int32_t limit = BucketLimit(m_Header);
  const int32_t own = key.Bucket();
  if (own < 0 || own >= limit) return DICT_ERR_NOTFOUND;

  int32_t j = own;
  while (BucketRecordCount(m_BucketTable, j) <= 0) {
    if (++j >= limit) return DICT_ERR_NOTFOUND;
  }
  int32_t n = BucketRecordCount(m_BucketTable, j);
  const unsigned char* records = nullptr;
  uint16_t result = RecordsOf(j, n, &records);
  if (result != DICT_OK) return result;

  int32_t chosen = 0;  // a later bucket's first block
  if (j == own) {
    const bool inOrder = BucketInOrder(j, records, n);
    chosen = FindKeyMatch(records, n, key, inOrder);
    if (chosen < 0) chosen = FindOrderedChoice(records, n, key, inOrder);
    if (chosen < 0) {
      // Nothing in the key's bucket sorts after the word: the first block
      // of the next bucket that has one.
      do {
        if (++j >= limit) return DICT_ERR_NOTFOUND;
      } while (BucketRecordCount(m_BucketTable, j) <= 0);
      n = BucketRecordCount(m_BucketTable, j);
      result = RecordsOf(j, n, &records);
      if (result != DICT_OK) return result;
      chosen = 0;
    }
  }

  uint32_t blockStart = 0;
  int32_t blockLength = 0;
  GetRecordBlock(records + kRecord * static_cast<size_t>(chosen),
                 &blockStart, &blockLength, chosen, j);
  m_LocatedRecord = static_cast<uint32_t>(m_BucketTable[j]) +
                    static_cast<uint32_t>(chosen);
  m_LocatedKey.valid = true;
  m_LocatedKey.key = key;
  m_LocatedKey.record = m_LocatedRecord;
  m_LocatedKey.start = blockStart;
  m_LocatedKey.length = blockLength;
  *start = blockStart;
  *length = blockLength;
  *end = blockStart + static_cast<uint32_t>(blockLength);
  return DICT_OK;
}

uint16_t CDictEngine::LocateListBlock(const char* word, uint32_t* start,
                                      int32_t* length, uint32_t* end,
                                      int32_t* position, int32_t* bucket) {
  if (word == nullptr) return DICT_ERR_PARAM;
  const WordKey key = MakeWordKey(word, 4);
  const int32_t j = key.Bucket();
  if (j < 0 || j >= BucketLimit(m_Header)) return DICT_ERR_NOTFOUND;

  // Only the record that carries the key exactly will do: an empty bucket
  // or a bucket without it has no block for the word.
  const int32_t n = BucketRecordCount(m_BucketTable, j);
  if (n <= 0) return DICT_ERR_NOTFOUND;
  const unsigned char* records = nullptr;
  const uint16_t result = RecordsOf(j, n, &records);
  if (result != DICT_OK) return result;
  const int32_t i = FindKeyMatch(records, n, key, BucketInOrder(j, records, n));
  if (i < 0) return DICT_ERR_NOTFOUND;

  uint32_t blockStart = 0;
  int32_t blockLength = 0;
  GetRecordBlock(records + kRecord * static_cast<size_t>(i), &blockStart,
                 &blockLength, i, j);
  *start = blockStart;
  *length = blockLength;
  *end = blockStart + static_cast<uint32_t>(blockLength);
  *position = i;
  *bucket = j;
  return DICT_OK;
}

bool CDictEngine::BucketInOrder(int32_t bucket, const unsigned char* records,
                                int32_t n) {
  uint8_t& order = m_BucketOrder[bucket];
  if (order == kOrderUnknown) {
    order = kInOrder;
    for (int32_t i = 1; i < n; ++i) {
      if (PairOf(records, i - 1) > PairOf(records, i)) {
        order = kOutOfOrder;
        break;
      }
    }
  }
  return order == kInOrder;
}

int CDictEngine::GetRecordBlock(const unsigned char* record, uint32_t* start,
                                int32_t* length, int32_t position,
                                int32_t bucket) {
  // A bucket the tables do not hold has no records.
  if (record == nullptr || bucket < 0 || bucket >= BucketLimit(m_Header))
    return 0;
  const int32_t n = BucketRecordCount(m_BucketTable, bucket);
  if (position < 0 || position >= n) return 0;
  const uint32_t base = m_BucketOffsets[bucket];
  // The record is followed by the next one unless it is the bucket's last,
  // whose block runs to the end of the bucket's data.
  BlockRange range;
  DecodeBlockRange(record, position == n - 1 ? 1 : 2, 0,
                   m_BucketOffsets[bucket + 1] - base, &range);
  *start = base + range.begin;
  *length = static_cast<int32_t>(range.end - range.begin);
  return 1;
}
