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

namespace {

using lexora::engine::BlockEntry;
using lexora::engine::BlockFits;
using lexora::engine::BucketLimit;
using lexora::engine::BucketRecordCount;
using lexora::engine::NextBlockEntry;
using lexora::engine::ReadBlock;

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

enum class ListStart { kAtWord, kAtFirst, kAtLast };

// Lists the size bytes of block (0 < size < 131072) into a new list.
// REQUIRES: word is non-null for kAtWord. On 0, *out holds the list; on
// failure nothing is allocated and *out is untouched.
uint16_t BuildList(const unsigned char* block, int32_t size, ListStart start,
                   const char* word, int32_t bucket, int32_t recordIndex,
                   WordList** out) {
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
  if (m_pBlockBuffer == nullptr) return DICT_ERR_PARAM;
  // The block must lie within the block buffer.
  if (!BlockFits(size)) return DICT_ERR_NOTFOUND;
  return BuildList(m_pBlockBuffer, size, ListStart::kAtWord, word, bucket,
                   recordIndex, &m_pWordList);
}

uint16_t CDictEngine::ListBlockAtFirst(int32_t size, int32_t bucket,
                                       int32_t recordIndex) {
  ReleaseWordList();
  if (m_pBlockBuffer == nullptr) return DICT_ERR_PARAM;
  if (!BlockFits(size)) return DICT_ERR_NOTFOUND;
  return BuildList(m_pBlockBuffer, size, ListStart::kAtFirst, nullptr, bucket,
                   recordIndex, &m_pWordList);
}

uint16_t CDictEngine::ListBlockAtLast(int32_t size, int32_t bucket,
                                      int32_t recordIndex) {
  ReleaseWordList();
  if (m_pBlockBuffer == nullptr) return DICT_ERR_PARAM;
  if (!BlockFits(size)) return DICT_ERR_NOTFOUND;
  return BuildList(m_pBlockBuffer, size, ListStart::kAtLast, nullptr, bucket,
                   recordIndex, &m_pWordList);
}

int CDictEngine::ReadStepBlock(int32_t bucket, int32_t position,
                               int32_t* length) {
  // The bucket's records and the one after them, in one read.
  const int32_t records = BucketRecordCount(m_BucketTable, bucket);
  if (records <= 0 || position < 0 || position >= records) return 0;
  const size_t bytes =
      DICT_SUBINDEX_RECORD_SIZE * (static_cast<size_t>(records) + 1);
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow)
                                              unsigned char[bytes]());
  if (!buffer) return 0;
  const uint32_t offset =
      m_dwSubIndexStart +
      static_cast<uint32_t>(DICT_SUBINDEX_RECORD_SIZE) * m_BucketTable[bucket];
  if (CF_ReadFile(m_hBody, buffer.get(), offset,
                  static_cast<uint32_t>(bytes)) == 0)
    return 0;

  uint32_t start = 0;
  int32_t blockLength = 0;
  if (GetRecordBlock(buffer.get() + DICT_SUBINDEX_RECORD_SIZE *
                                        static_cast<size_t>(position),
                     &start, &blockLength, position, bucket) == 0)
    return 0;
  if (ReadBlock(m_hBody, m_pBlockBuffer, start, blockLength) != DICT_OK)
    return 0;
  *length = blockLength;
  return 1;
}

WordList** CDictEngine::GetWordList(const char* word, char** currentWord) {
  if (word == nullptr) return nullptr;
  CF_SetSize(8);

  const size_t wordBytes = std::strlen(word) + 1;
  std::unique_ptr<char[]> query(new (std::nothrow) char[wordBytes]);
  if (!query) return nullptr;
  std::memcpy(query.get(), word, wordBytes);

  int32_t headSize = 0;
  if (ResolveHeadWord(query.get(), nullptr, &headSize) != DICT_OK)
    return nullptr;
  // A head word is at most 255 bytes. The buffer holds the longest one, so
  // that the fill call cannot overrun it even if the file changed since
  // the size call.
  constexpr int32_t kHeadWordCapacity = lexora::engine::kMaxHeadWord + 1;
  if (headSize <= 0 || headSize > kHeadWordCapacity) return nullptr;
  std::unique_ptr<char[]> headWord(new (std::nothrow)
                                       char[kHeadWordCapacity]());
  if (!headWord) return nullptr;
  if (ResolveHeadWord(query.get(), headWord.get(), &headSize) != DICT_OK)
    return nullptr;
  headWord[kHeadWordCapacity - 1] = '\0';

  uint32_t start = 0;
  uint32_t end = 0;
  int32_t length = 0;
  int32_t position = 0;
  int32_t bucket = 0;
  if (LocateListBlock(headWord.get(), &start, &length, &end, &position,
                      &bucket) != DICT_OK)
    return nullptr;
  if (ReadBlock(m_hBody, m_pBlockBuffer, start, length) != DICT_OK)
    return nullptr;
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
  if (handle == nullptr || handle != &m_pWordList || m_pWordList == nullptr)
    return 0;
  WordList* list = m_pWordList;

  // Inside the block: memory only.
  if (list->Current < list->Count - 1) {
    ++list->Current;
    if (word != nullptr) *word = list->Words[list->Current];
    return 1;
  }

  const int32_t limit = BucketLimit(m_Header);
  const int32_t b = list->Bucket;
  const int32_t r = list->RecordIndex;
  if (b < 0 || b >= limit) return 0;
  const int32_t n = BucketRecordCount(m_BucketTable, b);
  if (n <= 0) return 0;

  int32_t target = b;
  int32_t position = r + 1;
  if (r >= n - 1) {
    // The first block of the next non-empty bucket; empty buckets are
    // passed over by the bucket table alone.
    target = -1;
    for (int32_t t = b + 1; t < limit; ++t) {
      if (BucketRecordCount(m_BucketTable, t) > 0) {
        target = t;
        break;
      }
    }
    if (target < 0) return 0;  // the last word of the dictionary
    position = 0;
  }

  int32_t length = 0;
  if (!ReadStepBlock(target, position, &length)) return 0;
  if (ListBlockAtFirst(length, target, position) != DICT_OK) return 0;
  *handle = m_pWordList;
  if (word != nullptr) *word = m_pWordList->Words[0];
  return 1;
}

int CDictEngine::PrevWord(WordList** handle, char** word) {
  if (handle == nullptr || handle != &m_pWordList || m_pWordList == nullptr)
    return 0;
  WordList* list = m_pWordList;

  if (list->Current > 0) {
    --list->Current;
    if (word != nullptr) *word = list->Words[list->Current];
    return 1;
  }

  const int32_t limit = BucketLimit(m_Header);
  const int32_t b = list->Bucket;
  const int32_t r = list->RecordIndex;
  if (b < 0 || b >= limit) return 0;
  const int32_t n = BucketRecordCount(m_BucketTable, b);
  if (n <= 0) return 0;

  int32_t target = b;
  int32_t position = r - 1;
  if (r <= 0) {
    // The last block of the nearest preceding non-empty bucket.
    target = -1;
    for (int32_t t = b - 1; t >= 0; --t) {
      const int32_t m = BucketRecordCount(m_BucketTable, t);
      if (m > 0) {
        target = t;
        position = m - 1;
        break;
      }
    }
    if (target < 0) return 0;  // the first word of the dictionary
  }

  int32_t length = 0;
  if (!ReadStepBlock(target, position, &length)) return 0;
  if (ListBlockAtLast(length, target, position) != DICT_OK) return 0;
  *handle = m_pWordList;
  if (word != nullptr) *word = m_pWordList->Words[m_pWordList->Count - 1];
  return 1;
}

int CDictEngine::FreeWordList(uint32_t) {
  ReleaseWordList();
  return 1;
}
