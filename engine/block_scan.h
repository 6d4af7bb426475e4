// Helpers shared by the engine's readers of index tables and blocks. Every
// one of them stays within the table or block it is given.
#ifndef LEXORA_ENGINE_BLOCK_SCAN_H_
#define LEXORA_ENGINE_BLOCK_SCAN_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "format/format.h"
#include "format/format_decode.h"
#include "engine/xfile/xfile.h"

namespace lexora::engine {

// The value the engine hands the file-access library (CF_SetSize) before
// every open, lookup and list build.
constexpr int32_t kXfileSetting = 8;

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

// The bytes the n records of a bucket and the record after them take.
inline size_t BucketRecordBytes(int32_t n) {
  return DICT_SUBINDEX_RECORD_SIZE * (static_cast<size_t>(n) + 1);
}

// Reads the n records of a bucket whose first record is firstRecord, and
// the record after them, in one piece into buffer (BucketRecordBytes(n)
// bytes); what the read does not deliver is zeroed. Returns 0, or
// DICT_ERR_NOTFOUND when the read fails. With the body's size as the file
// held it when it was opened (bodySize, 0 when not known), a read that
// comes back short of records lying wholly inside it fails too: the file
// has shrunk or can no longer be read.
// REQUIRES: n > 0.
inline uint16_t ReadBucketRecords(uint32_t body, uint32_t subIndexStart,
                                  uint16_t firstRecord, int32_t n,
                                  unsigned char* buffer,
                                  uint64_t bodySize = 0) {
  const size_t bytes = BucketRecordBytes(n);
  const uint32_t offset =
      subIndexStart +
      static_cast<uint32_t>(DICT_SUBINDEX_RECORD_SIZE) * firstRecord;
  uint32_t got =
      CF_ReadFile(body, buffer, offset, static_cast<uint32_t>(bytes));
  if (got > bytes) got = static_cast<uint32_t>(bytes);
  std::memset(buffer + got, 0, bytes - got);
  if (got == 0) return DICT_ERR_NOTFOUND;
  if (got < bytes && uint64_t{offset} + bytes <= bodySize)
    return DICT_ERR_NOTFOUND;
  return DICT_OK;
}

// Whether a located block can be read into the block buffer: a block of 0
// bytes or less, or of 131072 bytes or more, would not fit.
inline bool BlockFits(int32_t length) {
  return length > 0 && length < static_cast<int32_t>(DICT_BLOCK_BUFFER_SIZE);
}

// Reads the located block [start, start + length) whole into the block
// buffer. What a short read does not deliver is zeroed, so that nothing
// stale is scanned. Returns 0, DICT_ERR_PARAM without a block buffer, or
// DICT_ERR_NOTFOUND for a block that does not fit or a failed read.
// When delivered is given, it receives how many bytes the read delivered.
inline uint16_t ReadBlock(uint32_t body, unsigned char* blockBuffer,
                          uint32_t start, int32_t length,
                          uint32_t* delivered = nullptr) {
  if (blockBuffer == nullptr) return DICT_ERR_PARAM;
  if (!BlockFits(length)) return DICT_ERR_NOTFOUND;
  const uint32_t want = static_cast<uint32_t>(length);
  uint32_t got = CF_ReadFile(body, blockBuffer, start, want);
  if (got > want) got = want;
  std::memset(blockBuffer + got, 0, want - got);
  if (delivered != nullptr) *delivered = got;
  return got == 0 ? DICT_ERR_NOTFOUND : DICT_OK;
}

inline bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One entry of a data block as a scan sees it.
struct BlockEntry {
  const unsigned char* headWord;  // hl bytes, not terminated
  uint8_t hl;
  uint16_t contentLess1;  // L - 1: the head word and the body
};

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
  // The body plays no part in a scan: a body too short for its link is
  // read as plain text wherever it is read.
  if (DecodeEntryHead(block, static_cast<size_t>(size), &p, &e) !=
      EntryDamage::kNone)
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

}  // namespace lexora::engine

#endif  // LEXORA_ENGINE_BLOCK_SCAN_H_
