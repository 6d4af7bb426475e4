// Block location: from a word's key to the one data block that must hold
// it, through the bucket table and the bucket's sub-index records.
#include <memory>

#include "engine/block_scan.h"
#include "engine/dict_engine.h"

// The engine's own helpers for tables and blocks.
using namespace lexora::engine;

namespace {

constexpr size_t kRecord = DICT_SUBINDEX_RECORD_SIZE;

// The first of n records whose key characters equal key[2] and key[3], or
// -1.
int32_t FindKeyMatch(const unsigned char* records, int32_t n,
                     const WordKey& key) {
  SubIndexRecord r;
  for (int32_t i = 0; DecodeSubIndexRecord(records, n, i, &r); ++i) {
    if (r.keyChar3 == key.c[2] && r.keyChar4 == key.c[3]) return i;
  }
  return -1;
}

// When no record carries the key: for a blank third character, the first
// record of blank third character and a fourth character below the key's;
// otherwise the first record whose third character is above the key's.
// -1 when there is none.
int32_t FindOrderedChoice(const unsigned char* records, int32_t n,
                          const WordKey& key) {
  SubIndexRecord r;
  for (int32_t i = 0; DecodeSubIndexRecord(records, n, i, &r); ++i) {
    if (key.c[2] == ' ') {
      if (r.keyChar3 == ' ' && r.keyChar4 < key.c[3]) return i;
    } else if (r.keyChar3 > key.c[2]) {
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
    chosen = FindKeyMatch(records, n, key);
    if (chosen < 0) chosen = FindOrderedChoice(records, n, key);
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
  const int32_t i = FindKeyMatch(records, n, key);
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
