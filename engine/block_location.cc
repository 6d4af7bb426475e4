// Block location: from a word's key to the one data block that must hold
// it, through the bucket table and the bucket's sub-index records.
#include <memory>

#include "engine/block_scan.h"
#include "engine/dict_engine.h"

// The engine's own helpers for tables and blocks.
using namespace lexora::engine;

namespace {

constexpr size_t kRecord = DICT_SUBINDEX_RECORD_SIZE;

unsigned char KeyChar3(const unsigned char* record) {
  return record[0] & DICT_KEYCHAR_MASK;
}
unsigned char KeyChar4(const unsigned char* record) {
  return record[1] & DICT_KEYCHAR_MASK;
}

// The first of n records whose key characters equal key[2] and key[3], or
// -1.
int32_t FindKeyMatch(const unsigned char* records, int32_t n,
                     const WordKey& key) {
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char* r = records + kRecord * static_cast<size_t>(i);
    if (KeyChar3(r) == key.c[2] && KeyChar4(r) == key.c[3]) return i;
  }
  return -1;
}

// When no record carries the key: for a blank third character, the first
// record of blank third character and a fourth character below the key's;
// otherwise the first record whose third character is above the key's.
// -1 when there is none.
int32_t FindOrderedChoice(const unsigned char* records, int32_t n,
                          const WordKey& key) {
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char* r = records + kRecord * static_cast<size_t>(i);
    if (key.c[2] == ' ') {
      if (KeyChar3(r) == ' ' && KeyChar4(r) < key.c[3]) return i;
    } else if (KeyChar3(r) > key.c[2]) {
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
  std::unique_ptr<unsigned char[]> records;
  uint16_t result = ReadBucketRecords(m_hBody, m_dwSubIndexStart,
                                      m_BucketTable[j], n, &records);
  if (result != DICT_OK) return result;

  int32_t chosen = 0;  // a later bucket's first block
  if (j == own) {
    chosen = FindKeyMatch(records.get(), n, key);
    if (chosen < 0) chosen = FindOrderedChoice(records.get(), n, key);
    if (chosen < 0) {
      // Nothing in the key's bucket sorts after the word: the first block
      // of the next bucket that has one.
      records.reset();
      do {
        if (++j >= limit) return DICT_ERR_NOTFOUND;
      } while (BucketRecordCount(m_BucketTable, j) <= 0);
      n = BucketRecordCount(m_BucketTable, j);
      result = ReadBucketRecords(m_hBody, m_dwSubIndexStart, m_BucketTable[j],
                                 n, &records);
      if (result != DICT_OK) return result;
      chosen = 0;
    }
  }

  uint32_t blockStart = 0;
  int32_t blockLength = 0;
  GetRecordBlock(records.get() + kRecord * static_cast<size_t>(chosen),
                 &blockStart, &blockLength, chosen, j);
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
  std::unique_ptr<unsigned char[]> records;
  const uint16_t result = ReadBucketRecords(m_hBody, m_dwSubIndexStart,
                                            m_BucketTable[j], n, &records);
  if (result != DICT_OK) return result;
  const int32_t i = FindKeyMatch(records.get(), n, key);
  if (i < 0) return DICT_ERR_NOTFOUND;

  uint32_t blockStart = 0;
  int32_t blockLength = 0;
  GetRecordBlock(records.get() + kRecord * static_cast<size_t>(i), &blockStart,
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
  const uint32_t blockStart = base + DecodeFixed32(record + 2);
  const uint32_t blockEnd = position == n - 1
                                ? m_BucketOffsets[bucket + 1]
                                : base + DecodeFixed32(record + kRecord + 2);
  *start = blockStart;
  *length = static_cast<int32_t>(blockEnd - blockStart);
  return 1;
}
