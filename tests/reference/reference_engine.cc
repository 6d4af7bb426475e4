// The engine's look-up and word-list paths as they stood before they were
// made fast: every call locates, reads and scans what it needs afresh,
// through positional reads of the file, and keeps nothing between calls.
// A frozen copy, kept only as the reference that tests, fuzz targets and
// benchmarks compare the engine against; never shipped.
//
// The code below is the engine's own, unchanged but for the reads: the
// body is read straight from the file (a positional read per request, no
// cache), where the engine goes through the file-access library.
#include "tests/reference/reference_engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "format/format.h"
#include "format/format_decode.h"
#include "engine/xfile/os_file.h"

// The format decoder is shared with the reader and the checker; the
// engine's own scanning helpers are copied below.
using lexora::engine::BlockRange;
using lexora::engine::BodyLayout;
using lexora::engine::BodyTablesStart;
using lexora::engine::DecodeBodyLayout;
using lexora::engine::DecodeBlockRange;
using lexora::engine::DecodeEntry;
using lexora::engine::DecodeEntryBody;
using lexora::engine::DecodeSubIndexRecord;
using lexora::engine::EncodeResultRecordHeader;
using lexora::engine::EntryBody;
using lexora::engine::EntryDamage;
using lexora::engine::EntryRecord;
using lexora::engine::SubIndexRecord;

// A body read from its file at each request: logical offset x is byte
// base + x of the file.
class CReferenceEngine::PositionalBody {
 public:
  static std::unique_ptr<PositionalBody> Open(const char* path, uint64_t base) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    std::unique_ptr<lexora::xfile::OsFile> file = lexora::xfile::OpenOsFile(path);
    if (!file) return nullptr;
    std::unique_ptr<PositionalBody> body(new (std::nothrow) PositionalBody);
    if (!body) return nullptr;
    body->file_ = std::move(file);
    body->base_ = base;
    return body;
  }
  uint32_t Read(void* dest, uint32_t offset, uint32_t count) const {
    if (dest == nullptr || count == 0) return 0;
    return file_->ReadFully(static_cast<unsigned char*>(dest), base_ + offset, count);
  }

 private:
  std::unique_ptr<lexora::xfile::OsFile> file_;
  uint64_t base_ = 0;
};

namespace {

using PositionalBody = CReferenceEngine::PositionalBody;

// What a read through a missing body gives: nothing.
uint32_t ReadBody(const PositionalBody* body, void* dest, uint32_t offset,
                  uint32_t count) {
  return body == nullptr ? 0 : body->Read(dest, offset, count);
}

// Bucket numbers from this value up count as absent: the header's bucket
// count less one, but never beyond the 676 buckets the tables hold, and 0
// (every bucket absent) for a count of 0 or 1.
inline int32_t BucketLimit(const unsigned char* header) {
  const int32_t limit =
      static_cast<int32_t>(DecodeFixed16(header + DICT_HDR_BUCKET_COUNT)) - 1;
  if (limit < 0) return 0;
  return limit < DICT_BUCKETS ? limit : DICT_BUCKETS;
}

// Records of bucket b, 0 <= b < 676. A damaged table whose entries
// decrease gives 0 or below: an empty bucket.
inline int32_t BucketRecordCount(const uint16_t* table, int32_t b) {
  return static_cast<int32_t>(table[b + 1]) - static_cast<int32_t>(table[b]);
}

// Reads the n records of a bucket whose first record is firstRecord, and
// the record after them, in one piece into a zeroed buffer of 6 * (n + 1)
// bytes. Returns 0 with the buffer in *records, DICT_ERR_NOMEM when it
// cannot be allocated, or DICT_ERR_NOTFOUND when the read fails.
// REQUIRES: n > 0.
inline uint16_t ReadBucketRecords(const PositionalBody* body, uint32_t subIndexStart,
                                  uint16_t firstRecord, int32_t n,
                                  std::unique_ptr<unsigned char[]>* records) {
  const size_t bytes =
      DICT_SUBINDEX_RECORD_SIZE * (static_cast<size_t>(n) + 1);
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow)
                                              unsigned char[bytes]());
  if (!buffer) return DICT_ERR_NOMEM;
  const uint32_t offset =
      subIndexStart +
      static_cast<uint32_t>(DICT_SUBINDEX_RECORD_SIZE) * firstRecord;
  if (ReadBody(body, buffer.get(), offset, static_cast<uint32_t>(bytes)) ==
      0)
    return DICT_ERR_NOTFOUND;
  *records = std::move(buffer);
  return DICT_OK;
}

// Whether a located block can be read into the block buffer: a block of 0
// bytes or less, or of 131072 bytes or more, would not fit.
inline bool BlockFits(int32_t length) {
  return length > 0 && length < static_cast<int32_t>(DICT_BLOCK_BUFFER_SIZE);
}

// Reads the located block [start, start + length) whole into the block
// buffer. Its bytes are zeroed first, so that a short read leaves nothing
// stale to be scanned. Returns 0, DICT_ERR_PARAM without a block buffer,
// or DICT_ERR_NOTFOUND for a block that does not fit or a failed read.
inline uint16_t ReadBlock(const PositionalBody* body, unsigned char* blockBuffer,
                          uint32_t start, int32_t length) {
  if (blockBuffer == nullptr) return DICT_ERR_PARAM;
  if (!BlockFits(length)) return DICT_ERR_NOTFOUND;
  std::memset(blockBuffer, 0, static_cast<size_t>(length));
  if (ReadBody(body, blockBuffer, start, static_cast<uint32_t>(length)) ==
      0)
    return DICT_ERR_NOTFOUND;
  return DICT_OK;
}

inline bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

using lexora::reference::BlockEntry;

// Reads the entry at *pos of a block of size bytes and moves *pos past it.
// Returns false, with *pos unchanged, when the scan must end there: *pos
// is at or past the end, or the entry is damaged in its length or its
// head word. A body too short for the link its marker announces is only
// read as plain text. Reads no byte at or beyond size.
inline bool NextBlockEntry(const unsigned char* block, int32_t size,
                           int32_t* pos, BlockEntry* entry) {
  if (*pos < 0 || size <= 0) return false;
  size_t p = static_cast<size_t>(*pos);
  EntryRecord e;
  const EntryDamage damage =
      DecodeEntry(block, static_cast<size_t>(size), &p, &e);
  if (damage != EntryDamage::kNone &&
      damage != EntryDamage::kLinkWithoutOffset)
    return false;
  entry->headWord = e.headWord;
  entry->hl = e.headWordSize;
  entry->contentLess1 = static_cast<uint16_t>(e.contentSize - 1);
  *pos = static_cast<int32_t>(p);
  return true;
}

// Whether the first n bytes of a, A-Z folded to a-z, are not less than
// those of b folded the same way (unsigned bytes, first difference counts).
inline bool FoldedNotLess(const unsigned char* a, const unsigned char* b,
                          size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldAsciiCase(a[i]);
    const unsigned char y = FoldAsciiCase(b[i]);
    if (x != y) return x > y;
  }
  return true;
}

// The length of s without the blanks at its end.
inline int32_t LengthWithoutTrailingBlanks(const unsigned char* s,
                                           int32_t n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

}  // namespace

// Opening and closing.

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads exactly n bytes at the current position; false when fewer come.
// The destination is zeroed first.
bool ReadExactly(std::FILE* f, unsigned char* dest, size_t n) {
  std::memset(dest, 0, n);
  return std::fread(dest, 1, n, f) == n;
}

// Whether path names a folder. Some systems open a folder for reading as
// if it were a file; it can never be read as one.
bool IsFolder(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

CReferenceEngine::CReferenceEngine()
    : m_bExtendedText(1),
      m_pBlockBuffer(nullptr),
      m_pWordList(nullptr),
      m_Header(),
      m_BucketTable(),
      m_BucketOffsets(),
      m_dwSubIndexStart(0),
      m_LetterSectionSizes(),
      m_LetterSectionOffsets() {}

CReferenceEngine::~CReferenceEngine() { CReferenceEngine::Close(); }

uint16_t CReferenceEngine::Close() {
  delete[] m_pBlockBuffer;
  m_pBlockBuffer = nullptr;
  m_pBody.reset();
  ReleaseWordList();
  return DICT_OK;
}

uint16_t CReferenceEngine::Open(const char* path) {
  const uint16_t result = OpenDictionary(path);
  // After a failed open every bucket counts as empty, so lookups and list
  // builds fail without reading anything the failed open left half-filled.
  if (result != DICT_OK) std::memset(m_BucketTable, 0, sizeof(m_BucketTable));
  return result;
}

uint16_t CReferenceEngine::OpenDictionary(const char* path) {
  CReferenceEngine::Close();

  m_pBlockBuffer = new (std::nothrow) unsigned char[DICT_BLOCK_BUFFER_SIZE]();
  m_pBody.reset();
  m_pWordList = nullptr;
  m_bExtendedText = 1;
  if (m_pBlockBuffer == nullptr) return DICT_ERR_NOMEM;

  if (path == nullptr || path[0] == '\0') return DICT_ERR_NOTFOUND;

  uint32_t base = 0;
  {
    File file(IsFolder(path) ? nullptr : std::fopen(path, "rb"));
    if (!file) return DICT_ERR_NOTFOUND;

    unsigned char magic[4];
    if (!ReadExactly(file.get(), magic, sizeof(magic))) return DICT_ERR_FORMAT;
    if (DecodeFixed32(magic) == DICT_PREAMBLE_MAGIC) {
      unsigned char preamble[DICT_PREAMBLE_SIZE];
      if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
          !ReadExactly(file.get(), preamble, sizeof(preamble)))
        return DICT_ERR_FORMAT;
      base = static_cast<uint32_t>(DICT_PREAMBLE_SIZE) +
             static_cast<uint32_t>(DICT_PREAMBLE_RECORD_SIZE) *
                 DecodeFixed16(preamble + DICT_PREAMBLE_COUNT_OFFSET);
    }
    if (std::fseek(file.get(), static_cast<long>(base), SEEK_SET) != 0 ||
        !ReadExactly(file.get(), m_Header, sizeof(m_Header)))
      return DICT_ERR_FORMAT;
  }  // the file is closed here, once; the body is read through the library

  const uint16_t bodyOffset = DecodeFixed16(m_Header + DICT_HDR_BODY_OFFSET);
  m_pBody = PositionalBody::Open(path, base + bodyOffset);
  if (!m_pBody) return DICT_ERR_FORMAT;

  const bool letterSections =
      m_Header[DICT_HDR_KIND] == DICT_KIND_LETTER_SECTIONS;
  const uint32_t tableStart = BodyTablesStart(m_Header);
  std::memset(m_LetterSectionSizes, 0, sizeof(m_LetterSectionSizes));
  std::memset(m_LetterSectionOffsets, 0, sizeof(m_LetterSectionOffsets));
  unsigned char letterSizes[DICT_LETTER_SIZES_BYTES] = {};
  if (letterSections) {
    if (ReadBody(m_pBody.get(), letterSizes, 0, sizeof(letterSizes)) == 0)
      return DICT_ERR_NOTFOUND;
    for (int i = 0; i < DICT_LETTERS; ++i)
      m_LetterSectionSizes[i] =
          DecodeFixed16(letterSizes + DICT_FIXED16_SIZE * i);
  }

  {
    unsigned char table[DICT_BUCKET_TABLE_BYTES] = {};
    if (ReadBody(m_pBody.get(), table, tableStart, sizeof(table)) !=
        DICT_BUCKET_TABLE_BYTES)
      return DICT_ERR_NOTFOUND;
    for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i)
      m_BucketTable[i] = DecodeFixed16(table + DICT_FIXED16_SIZE * i);
  }

  std::unique_ptr<unsigned char[]> sizes(
      new (std::nothrow) unsigned char[DICT_BUCKET_SIZES_BYTES]());
  if (!sizes) return DICT_ERR_NOMEM;
  if (ReadBody(m_pBody.get(), sizes.get(),
                  tableStart + static_cast<uint32_t>(DICT_BUCKET_TABLE_BYTES),
                  DICT_BUCKET_SIZES_BYTES) == 0)
    return DICT_ERR_NOTFOUND;

  // Every offset is 32-bit logical body arithmetic; a damaged header or
  // size table only makes later reads fail or come up short.
  BodyLayout layout;
  DecodeBodyLayout(m_Header, letterSizes, sizes.get(), &layout);
  m_dwSubIndexStart = static_cast<uint32_t>(layout.subIndex);
  for (int i = 0; i < DICT_LETTERS; ++i)
    m_LetterSectionOffsets[i] = static_cast<uint32_t>(layout.letterSection[i]);
  for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i)
    m_BucketOffsets[i] = static_cast<uint32_t>(layout.bucketData[i]);
  return DICT_OK;
}

// Block location.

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

uint16_t CReferenceEngine::LocateBlock(const char* word, uint32_t* start,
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
  uint16_t result = ReadBucketRecords(m_pBody.get(), m_dwSubIndexStart,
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
      result = ReadBucketRecords(m_pBody.get(), m_dwSubIndexStart, m_BucketTable[j],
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

uint16_t CReferenceEngine::LocateListBlock(const char* word, uint32_t* start,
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
  const uint16_t result = ReadBucketRecords(m_pBody.get(), m_dwSubIndexStart,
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

int CReferenceEngine::GetRecordBlock(const unsigned char* record, uint32_t* start,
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

// Look-up.

namespace {

constexpr uint8_t kLookupNoExtendedText = 3;

int32_t LengthOf(const char* s) {
  const size_t n = std::strlen(s);
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

}  // namespace

uint16_t CReferenceEngine::Lookup(const char* word, unsigned char* buffer,
                             int* size, uint16_t flag) {
  // Without a word, or without a place for the size, there is nothing to
  // answer.
  if (word == nullptr || size == nullptr) return DICT_ERR_PARAM;
  m_bExtendedText = flag == kLookupNoExtendedText ? 0 : 1;
  const int32_t wordLength = LengthOf(word);

  int32_t headSize = 0;
  uint16_t result = ResolveHeadWord(word, nullptr, &headSize);
  if (result != DICT_OK) return result;
  if (headSize <= 0) return DICT_ERR_NOTFOUND;
  std::unique_ptr<char[]> headWord(new (std::nothrow) char[headSize]());
  if (!headWord) return DICT_ERR_NOMEM;
  // The fill call gets the reported size as its capacity: should the file
  // have changed since, it fails rather than overrun the buffer.
  int32_t capacity = headSize;
  result = ResolveHeadWord(word, headWord.get(), &capacity);
  if (result != DICT_OK) return result;

  if (!Compare(word, wordLength, headWord.get(), LengthOf(headWord.get()),
               flag))
    return DICT_ERR_PARAM;

  uint32_t start = 0;
  uint32_t end = 0;
  int32_t length = 0;
  if (LocateBlock(headWord.get(), &start, &length, &end) != DICT_OK)
    return DICT_ERR_NOTFOUND;
  if (!BlockFits(length)) return DICT_ERR_NOTFOUND;
  if (ReadBlock(m_pBody.get(), m_pBlockBuffer, start, length) != DICT_OK)
    return DICT_ERR_NOTFOUND;
  return FindEntry(headWord.get(), buffer, length, size);
}

uint16_t CReferenceEngine::ResolveHeadWord(const char* word, char* buffer,
                                      int32_t* length) {
  if (word == nullptr) return DICT_ERR_PARAM;
  uint32_t start = 0;
  uint32_t end = 0;
  int32_t blockLength = 0;
  if (LocateBlock(word, &start, &blockLength, &end) != DICT_OK)
    return DICT_ERR_NOTFOUND;
  if (!BlockFits(blockLength)) return DICT_ERR_NOTFOUND;
  const uint16_t result =
      ReadBlock(m_pBody.get(), m_pBlockBuffer, start, blockLength);
  if (result != DICT_OK) return result;
  return FindHeadWord(word, blockLength, buffer, length);
}

bool CReferenceEngine::ScanBlock(const char* word, int32_t blockLength,
                            bool withoutTrailingBlanks, BlockEntry* found,
                            int32_t* matchedLength) {
  const unsigned char* block = m_pBlockBuffer;
  const auto* w = reinterpret_cast<const unsigned char*>(word);
  // Each round scans the block twice for the word's first n bytes; when
  // nothing is found the word loses its last byte.
  for (int32_t n = LengthOf(word);; --n) {
    BlockEntry e;
    // Pass 1: an entry of another key, or the exact stored form.
    for (int32_t pos = 0; NextBlockEntry(block, blockLength, &pos, &e);) {
      const int32_t t = withoutTrailingBlanks
                            ? LengthWithoutTrailingBlanks(e.headWord, e.hl)
                            : e.hl;
      if (KeysMatch(word, n, reinterpret_cast<const char*>(e.headWord), t) ==
              0 ||
          (t == n && std::memcmp(e.headWord, w, static_cast<size_t>(t)) == 0)) {
        *found = e;
        *matchedLength = t;
        return true;
      }
    }
    // Pass 2: the first head word not less than the word, case folded.
    for (int32_t pos = 0; NextBlockEntry(block, blockLength, &pos, &e);) {
      if (e.hl < n) continue;
      if (FoldedNotLess(e.headWord, w, static_cast<size_t>(n))) {
        *found = e;
        *matchedLength = e.hl;
        return true;
      }
    }
    if (n == 0) return false;
    // No head word is longer than 255 bytes, and the key sees only four:
    // a longer word finds nothing more until it is that short.
    if (n > DICT_MAX_HEAD_WORD + 1) n = DICT_MAX_HEAD_WORD + 1;
  }
}

uint16_t CReferenceEngine::FindHeadWord(const char* query, int32_t blockLength,
                                   char* buffer, int32_t* length) {
  if (query == nullptr) return DICT_ERR_PARAM;
  if (m_pBlockBuffer == nullptr) return DICT_ERR_PARAM;
  // The block must lie within the block buffer.
  if (!BlockFits(blockLength)) return DICT_ERR_NOTFOUND;
  BlockEntry e;
  int32_t t = 0;
  // The head word as stored, less the blanks at its end where the first
  // pass found it so.
  if (!ScanBlock(query, blockLength, true, &e, &t)) return DICT_ERR_NOTFOUND;
  // The fill call's *length is the buffer's capacity.
  if (buffer != nullptr) {
    if (t + 1 > *length) return DICT_ERR_NOTFOUND;
    std::memcpy(buffer, e.headWord, static_cast<size_t>(t));
    buffer[t] = '\0';
  }
  *length = t + 1;
  return DICT_OK;
}

int32_t CReferenceEngine::KeysMatch(const char* a, int32_t aLength, const char* b,
                               int32_t bLength) {
  if (a == nullptr || b == nullptr) return 0;
  const WordKey ka = MakeWordKey(a, aLength > 0 ? aLength : 0);
  const WordKey kb = MakeWordKey(b, bLength > 0 ? bLength : 0);
  return ka == kb ? 1 : 0;
}

uint16_t CReferenceEngine::FindEntry(const char* headWord, unsigned char* buffer,
                                int32_t blockLength, int32_t* size) {
  if (headWord == nullptr) return DICT_ERR_PARAM;
  if (m_pBlockBuffer == nullptr) return DICT_ERR_PARAM;
  if (!BlockFits(blockLength)) return DICT_ERR_NOTFOUND;
  BlockEntry e;
  int32_t matched = 0;
  // The first pass compares the stored head word with its trailing blanks.
  if (!ScanBlock(headWord, blockLength, false, &e, &matched))
    return DICT_ERR_NOTFOUND;
  // -1: the records would not fit the caller's buffer.
  if (BuildResultRecords(e.headWord, e.contentLess1, e.hl, buffer, size) < 0)
    return DICT_ERR_NOTFOUND;
  return DICT_OK;
}

int32_t CReferenceEngine::BuildResultRecords(const unsigned char* headWord,
                                        uint16_t contentLess1, uint8_t hl,
                                        unsigned char* buffer, int32_t* size) {
  const int32_t D = contentLess1;
  const int32_t L = D + 1;
  if (headWord == nullptr || hl > D) return -1;
  // A body too short for the link its marker announces is plain text.
  EntryBody body;
  DecodeEntryBody(headWord + hl, static_cast<size_t>(D - hl), &body);
  // In the fill call *size is the capacity of the buffer.
  const int32_t capacity = buffer != nullptr ? *size : 0;
  constexpr int32_t kHeader = static_cast<int32_t>(DICT_REC_HEADER_SIZE);

  if (!body.linked) {
    // The entry record's payload is the content: hl, head word, text.
    const int32_t total = kHeader + L;
    if (buffer != nullptr) {
      if (total > capacity) return -1;
      EncodeResultRecordHeader(buffer, DICT_REC_ENTRY,
                               static_cast<uint16_t>(L));
      buffer[kHeader] = hl;
      std::memcpy(buffer + kHeader + 1, headWord, static_cast<size_t>(D));
    }
    *size = total;
    return total;
  }

  // Only a head word that begins with a letter has a section to point
  // into, and only while the extended text is switched on is it read.
  const unsigned char c = hl > 0 ? headWord[0] : 0;
  const bool readText = m_bExtendedText != 0 && IsAsciiLetter(c);
  int32_t E = 0;
  if (readText)
    E = std::max(0, ReadExtendedText(c, body.linkOffset, 0, nullptr));
  // The entry record holds the content less its link; the extended-text
  // record follows it.
  const int32_t entryPayload = L - static_cast<int32_t>(DICT_LINK_SIZE);
  const int32_t total = kHeader + entryPayload + kHeader + E;
  if (buffer != nullptr) {
    if (total > capacity) return -1;
    EncodeResultRecordHeader(buffer, DICT_REC_ENTRY,
                             static_cast<uint16_t>(entryPayload));
    buffer[kHeader] = hl;
    std::memcpy(buffer + kHeader + 1, headWord, hl);
    std::memcpy(buffer + kHeader + 1 + hl, body.text, body.textSize);
    unsigned char* extended = buffer + kHeader + entryPayload;
    EncodeResultRecordHeader(extended, DICT_REC_EXTENDED,
                             static_cast<uint16_t>(E));
    if (readText) ReadExtendedText(c, body.linkOffset, E, extended + kHeader);
  }
  *size = total;
  return total;
}

int32_t CReferenceEngine::ReadExtendedText(unsigned char c, uint16_t linkOffset,
                                      int32_t expected, unsigned char* dest) {
  if (!IsAsciiLetter(c)) return -1;
  if (expected > static_cast<int32_t>(DICT_EXTENDED_WINDOW)) return -1;
  // A dictionary without letter sections has nothing for a link to point
  // into.
  if (m_Header[DICT_HDR_KIND] != DICT_KIND_LETTER_SECTIONS) return -1;

  unsigned char window[DICT_EXTENDED_WINDOW] = {};
  ReadBody(m_pBody.get(), window,
              m_LetterSectionOffsets[FoldAsciiCase(c) - 'a'] + linkOffset,
              sizeof(window));
  const void* nul = std::memchr(window, 0, sizeof(window));
  const int32_t n =
      nul != nullptr
          ? static_cast<int32_t>(static_cast<const unsigned char*>(nul) - window)
          : static_cast<int32_t>(sizeof(window));
  if (dest != nullptr) {
    // Exactly the expected bytes are written: the text, cut short or padded
    // with zeros should it have changed since its length was taken.
    const int32_t room = std::max(0, expected);
    const int32_t copied = std::min(n, room);
    std::memcpy(dest, window, static_cast<size_t>(copied));
    std::memset(dest + copied, 0, static_cast<size_t>(room - copied));
  }
  return n;
}

// Word lists.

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

void CReferenceEngine::ReleaseWordList() {
  FreeList(m_pWordList);
  m_pWordList = nullptr;
}

// The three builders differ only in where the new list's position starts.
// Every outcome but a null word replaces the current list: a failed build
// leaves no list at all.
uint16_t CReferenceEngine::ListBlockAtWord(const char* word, int32_t size,
                                      int32_t bucket, int32_t recordIndex) {
  if (word == nullptr) return DICT_ERR_PARAM;
  ReleaseWordList();
  return BuildList(m_pBlockBuffer, size, ListStart::kAtWord, word, bucket,
                   recordIndex, &m_pWordList);
}

uint16_t CReferenceEngine::ListBlockAtFirst(int32_t size, int32_t bucket,
                                       int32_t recordIndex) {
  ReleaseWordList();
  return BuildList(m_pBlockBuffer, size, ListStart::kAtFirst, nullptr, bucket,
                   recordIndex, &m_pWordList);
}

uint16_t CReferenceEngine::ListBlockAtLast(int32_t size, int32_t bucket,
                                      int32_t recordIndex) {
  ReleaseWordList();
  return BuildList(m_pBlockBuffer, size, ListStart::kAtLast, nullptr, bucket,
                   recordIndex, &m_pWordList);
}

int CReferenceEngine::StepToBlock(int32_t bucket, int32_t position,
                             bool backwards, char** word) {
  const int32_t records = BucketRecordCount(m_BucketTable, bucket);
  if (records <= 0 || position < 0 || position >= records) return 0;
  std::unique_ptr<unsigned char[]> buffer;
  if (ReadBucketRecords(m_pBody.get(), m_dwSubIndexStart, m_BucketTable[bucket],
                        records, &buffer) != DICT_OK)
    return 0;

  uint32_t start = 0;
  int32_t length = 0;
  if (GetRecordBlock(buffer.get() + DICT_SUBINDEX_RECORD_SIZE *
                                        static_cast<size_t>(position),
                     &start, &length, position, bucket) == 0)
    return 0;
  if (ReadBlock(m_pBody.get(), m_pBlockBuffer, start, length) != DICT_OK) return 0;
  const uint16_t built = backwards ? ListBlockAtLast(length, bucket, position)
                                   : ListBlockAtFirst(length, bucket, position);
  if (built != DICT_OK) return 0;
  // The handle is the address of m_pWordList: it shows the new list.
  if (word != nullptr) *word = m_pWordList->Words[m_pWordList->Current];
  return 1;
}

WordList** CReferenceEngine::GetWordList(const char* word, char** currentWord) {
  if (word == nullptr) return nullptr;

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
  constexpr int32_t kHeadWordCapacity = DICT_MAX_HEAD_WORD + 1;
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
  if (ReadBlock(m_pBody.get(), m_pBlockBuffer, start, length) != DICT_OK)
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
int CReferenceEngine::NextWord(WordList** handle, char** word) {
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

int CReferenceEngine::PrevWord(WordList** handle, char** word) {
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

int CReferenceEngine::FreeWordList(uint32_t) {
  ReleaseWordList();
  return 1;
}
