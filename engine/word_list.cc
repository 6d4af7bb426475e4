// Word-list browsing: the head words of one block with a current
// position, and steps from word to word across blocks and buckets.
//
// The engine keeps at most one list, in m_pWordList; the handle given to
// callers is the address of that field, so it always shows the current
// list. Head words are owned copies, never pointers into the block buffer,
// so a lookup that reads another block leaves the list intact.
#include <cstring>
#include <memory>
#include <new>

#include "engine/block_scan.h"
#include "engine/dict_engine.h"
#include "engine/xfile/xfile.h"

// The engine's own helpers for tables and blocks.
using namespace lexora::engine;

namespace {

void FreeList(WordList* list) {
  if (list == nullptr) return;
  if (list->Words != nullptr) {
    for (int32_t i = 0; i <= list->Count; ++i) {
      delete[] list->Words[i];
      list->Words[i] = nullptr;
    }
    delete[] list->Words;
  }
  delete list;
}

struct ListDeleter {
  void operator()(WordList* list) const { FreeList(list); }
};

// The record count of bucket b, or 0 for a bucket the tables do not hold.
int32_t RecordsOfBucket(const unsigned char* header, const uint16_t* table,
                        int32_t b) {
  if (b < 0 || b >= BucketLimit(header)) return 0;
  return BucketRecordCount(table, b);
}

enum class ListStart { kAtWord, kAtFirst, kAtLast };

// Lists the first size bytes of the block buffer into a new list. On 0,
// *out holds the list; on failure nothing is allocated and *out is
// untouched: DICT_ERR_PARAM without a block buffer, DICT_ERR_NOTFOUND for
// a block that does not lie within the buffer (0 < size < 131072) or an
// entry that is not whole, DICT_ERR_NOMEM when an allocation fails.
// REQUIRES: word is non-null for kAtWord.
uint16_t BuildList(const unsigned char* block, int32_t size, ListStart start,
                   const char* word, int32_t bucket, int32_t recordIndex,
                   WordList** out) {
  if (block == nullptr) return DICT_ERR_PARAM;
  if (!BlockFits(size)) return DICT_ERR_NOTFOUND;
  // Counting pass: every entry must be whole and end within the block.
  int32_t count = 0;
  for (int32_t pos = 0; pos < size;) {
    BlockEntry entry;
    if (!NextBlockEntry(block, size, &pos, &entry)) return DICT_ERR_NOTFOUND;
    ++count;
  }
  if (count == 0) return DICT_ERR_NOMEM;

  std::unique_ptr<WordList, ListDeleter> list(new (std::nothrow) WordList());
  if (!list) return DICT_ERR_NOMEM;
  list->Words = new (std::nothrow) char*[static_cast<size_t>(count) + 1]();
  if (list->Words == nullptr) return DICT_ERR_NOMEM;
  list->Count = count;
  list->Bucket = bucket;
  list->RecordIndex = recordIndex;
  list->Current = start == ListStart::kAtLast ? count - 1 : 0;

  const size_t wordLength = word != nullptr ? std::strlen(word) : 0;
  int32_t pos = 0;
  for (int32_t j = 0; j < count; ++j) {
    BlockEntry entry;
    if (!NextBlockEntry(block, size, &pos, &entry)) return DICT_ERR_NOTFOUND;
    char* copy = new (std::nothrow) char[entry.hl + 1u];
    if (copy == nullptr) return DICT_ERR_NOMEM;
    std::memcpy(copy, entry.headWord, entry.hl);
    copy[entry.hl] = '\0';
    list->Words[j] = copy;
    // The last entry that equals the word exactly, case counting, wins.
    if (start == ListStart::kAtWord &&
        static_cast<size_t>(entry.hl) == wordLength &&
        std::memcmp(copy, word, wordLength) == 0)
      list->Current = j;
  }
  *out = list.release();
  return DICT_OK;
}

}  // namespace

void CDictEngine::ReleaseWordList() {
  FreeList(m_pWordList);
  m_pWordList = nullptr;
}

// The three builders differ only in where the new list's position starts.
// Every outcome but a null word replaces the current list: a failed build
// leaves no list at all.
uint16_t CDictEngine::ListBlockAtWord(const char* word, int32_t size,
                                      int32_t bucket, int32_t recordIndex) {
  if (word == nullptr) return DICT_ERR_PARAM;
  ReleaseWordList();
  return BuildList(m_pBlockBuffer, size, ListStart::kAtWord, word, bucket,
                   recordIndex, &m_pWordList);
}

uint16_t CDictEngine::ListBlockAtFirst(int32_t size, int32_t bucket,
                                       int32_t recordIndex) {
  ReleaseWordList();
  return BuildList(m_pBlockBuffer, size, ListStart::kAtFirst, nullptr, bucket,
                   recordIndex, &m_pWordList);
}

uint16_t CDictEngine::ListBlockAtLast(int32_t size, int32_t bucket,
                                      int32_t recordIndex) {
  ReleaseWordList();
  return BuildList(m_pBlockBuffer, size, ListStart::kAtLast, nullptr, bucket,
                   recordIndex, &m_pWordList);
}

int CDictEngine::StepToBlock(int32_t bucket, int32_t position,
                             bool backwards, char** word) {
  const int32_t records = BucketRecordCount(m_BucketTable, bucket);
  if (records <= 0 || position < 0 || position >= records) return 0;
  const unsigned char* buffer = nullptr;
  const uint16_t read = RecordsOf(bucket, records, &buffer);
  if (read != DICT_OK) {
    m_bStepReadFailed = read == DICT_ERR_NOTFOUND;
    return 0;
  }

  uint32_t start = 0;
  int32_t length = 0;
  // A record that names no block (its range is empty, runs backwards or is
  // longer than any block) cannot be read: the walk stops there and says
  // so, rather than pass for the dictionary's end.
  if (GetRecordBlock(buffer + DICT_SUBINDEX_RECORD_SIZE *
                                  static_cast<size_t>(position),
                     &start, &length, position, bucket) == 0 ||
      !BlockFits(length) || LoadBlock(start, length) != DICT_OK) {
    m_bStepReadFailed = true;
    return 0;
  }
  // Only part of a block the file held when it was opened: the rest of
  // the walk cannot be read either.
  if (m_LoadedBlock.cut) {
    m_bStepReadFailed = true;
    return 0;
  }
  const uint16_t built = backwards ? ListBlockAtLast(length, bucket, position)
                                   : ListBlockAtFirst(length, bucket, position);
  if (built != DICT_OK) return 0;
  // The handle is the address of m_pWordList: it shows the new list.
  if (word != nullptr) *word = m_pWordList->Words[m_pWordList->Current];
  return 1;
}

WordList** CDictEngine::GetWordList(const char* word, char** currentWord) {
  m_bStepReadFailed = false;
  if (word == nullptr) return nullptr;
  CF_SetSize(kXfileSetting);

  const size_t wordBytes = std::strlen(word) + 1;
  std::unique_ptr<char[]> query(new (std::nothrow) char[wordBytes]);
  if (!query) return nullptr;
  std::memcpy(query.get(), word, wordBytes);

  // A head word is at most 255 bytes. The buffer holds the longest one, so
  // one call gives what a size call and a fill call would.
  constexpr int32_t kHeadWordCapacity = DICT_MAX_HEAD_WORD + 1;
  std::unique_ptr<char[]> headWord(new (std::nothrow)
                                       char[kHeadWordCapacity]());
  if (!headWord) return nullptr;
  int32_t headSize = kHeadWordCapacity;
  if (ResolveHeadWord(query.get(), headWord.get(), &headSize) != DICT_OK) {
    // No head word answers the word, or the index record that names the
    // block holding it names none that can be read.
    uint32_t start = 0;
    uint32_t end = 0;
    int32_t length = 0;
    m_bStepReadFailed = LocateBlock(query.get(), &start, &length, &end) ==
                            DICT_OK &&
                        !BlockFits(length);
    return nullptr;
  }
  if (headSize <= 0 || headSize > kHeadWordCapacity) return nullptr;
  headWord[kHeadWordCapacity - 1] = '\0';

  uint32_t start = 0;
  uint32_t end = 0;
  int32_t length = 0;
  int32_t position = 0;
  int32_t bucket = 0;
  if (LocateListBlock(headWord.get(), &start, &length, &end, &position,
                      &bucket) != DICT_OK)
    return nullptr;
  // The record found names no block that can be read.
  if (LoadBlock(start, length) != DICT_OK) {
    m_bStepReadFailed = true;
    return nullptr;
  }
  if (ListBlockAtWord(headWord.get(), length, bucket, position) != DICT_OK)
    return nullptr;

  if (currentWord != nullptr)
    *currentWord = m_pWordList->Words[m_pWordList->Current];
  return &m_pWordList;
}

// A handle is only ever the address of this engine's own list pointer; one
// from another engine is refused rather than followed, since a step would
// otherwise store this engine's list into the other engine.
int CDictEngine::NextWord(WordList** handle, char** word) {
  m_bStepReadFailed = false;
  if (handle == nullptr || handle != &m_pWordList || m_pWordList == nullptr)
    return 0;
  WordList* list = m_pWordList;

  // Inside the block: memory only.
  if (list->Current < list->Count - 1) {
    ++list->Current;
    if (word != nullptr) *word = list->Words[list->Current];
    return 1;
  }

  const int32_t b = list->Bucket;
  const int32_t r = list->RecordIndex;
  const int32_t n = RecordsOfBucket(m_Header, m_BucketTable, b);
  if (n <= 0) return 0;
  if (r < n - 1) return StepToBlock(b, r + 1, false, word);
  // The first block of the next non-empty bucket; empty buckets are passed
  // over by the bucket table alone.
  const int32_t limit = BucketLimit(m_Header);
  for (int32_t t = b + 1; t < limit; ++t) {
    if (BucketRecordCount(m_BucketTable, t) > 0)
      return StepToBlock(t, 0, false, word);
  }
  return 0;  // the last word of the dictionary
}

int CDictEngine::PrevWord(WordList** handle, char** word) {
  m_bStepReadFailed = false;
  if (handle == nullptr || handle != &m_pWordList || m_pWordList == nullptr)
    return 0;
  WordList* list = m_pWordList;

  if (list->Current > 0) {
    --list->Current;
    if (word != nullptr) *word = list->Words[list->Current];
    return 1;
  }

  const int32_t b = list->Bucket;
  const int32_t r = list->RecordIndex;
  if (RecordsOfBucket(m_Header, m_BucketTable, b) <= 0) return 0;
  if (r > 0) return StepToBlock(b, r - 1, true, word);
  // The last block of the nearest preceding non-empty bucket.
  for (int32_t t = b - 1; t >= 0; --t) {
    const int32_t m = BucketRecordCount(m_BucketTable, t);
    if (m > 0) return StepToBlock(t, m - 1, true, word);
  }
  return 0;  // the first word of the dictionary
}

int CDictEngine::FreeWordList(uint32_t) {
  ReleaseWordList();
  return 1;
}
