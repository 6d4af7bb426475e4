// The one decoder of the file format's variable parts: the entries of a
// data block, the sub-index records of a bucket and the result records a
// lookup writes. The engine, the reader, the checker and the tools all go
// through it, so that a damaged file is seen alike by each of them: the
// engine stops at the first damaged entry, the reader fails on it, the
// checker reports it and, where the entry's extent is still known, goes on.
//
// Every decode is bounds-checked against the size it is given and reads no
// byte at or beyond it.
#ifndef LEXORA_ENGINE_FORMAT_DECODE_H_
#define LEXORA_ENGINE_FORMAT_DECODE_H_

#include <cstddef>
#include <cstdint>

#include "format/format.h"

namespace lexora::engine {

// The logical offset of the bucket table: after the letter-section sizes
// in a file of kind 1, at the body's start otherwise.
// REQUIRES: header holds DICT_HEADER_SIZE bytes.
inline uint32_t BodyTablesStart(const unsigned char* header) {
  return header[DICT_HDR_KIND] == DICT_KIND_LETTER_SECTIONS
             ? static_cast<uint32_t>(DICT_LETTER_SIZES_BYTES)
             : 0;
}

// The code page our writer recorded in the header, or 0 when the header
// carries no writer's signature.
// REQUIRES: header holds DICT_HEADER_SIZE bytes.
inline uint16_t RecordedCodePage(const unsigned char* header) {
  for (size_t i = 0; i < sizeof(DICT_WRITER_TAG); ++i)
    if (header[DICT_HDR_WRITER_TAG + i] !=
        static_cast<unsigned char>(DICT_WRITER_TAG[i]))
      return 0;
  return DecodeFixed16(header + DICT_HDR_WRITER_CODEPAGE);
}

// Where the parts of the body lie, by logical offset, as the header and
// the size tables place them. The offsets are exact; a reader that counts
// in 32 bits, as the engine does, takes them modulo 2^32, which is what
// summing in 32 bits gives.
struct BodyLayout {
  bool letterSections = false;  // kind 1
  uint64_t bucketTable = 0;
  uint64_t bucketSizeTable = 0;
  uint64_t subIndex = 0;
  uint64_t subIndexSize = 0;    // SubIndexRecordSize x (count + 1)
  uint64_t letterSection[DICT_LETTERS] = {};  // 0 without sections
  // The start of each bucket's data; the last entry is the end of the
  // bucket data.
  uint64_t bucketData[DICT_BUCKET_TABLE_ENTRIES] = {};
};

// REQUIRES: header holds DICT_HEADER_SIZE bytes, bucketSizes the
// BucketSizeTable (DICT_BUCKET_SIZES_BYTES), and letterSizes the
// letter-section sizes (DICT_LETTER_SIZES_BYTES) when the header's kind is
// 1; letterSizes is not read otherwise.
void DecodeBodyLayout(const unsigned char* header,
                      const unsigned char* letterSizes,
                      const unsigned char* bucketSizes, BodyLayout* out);

// A view of bytes read from the front. Each Get checks that its bytes are
// there; a Get that fails consumes nothing and leaves *out untouched.
class ByteCursor {
 public:
  ByteCursor(const unsigned char* data, size_t size)
      : data_(data), size_(data != nullptr ? size : 0) {}

  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }  // bytes not yet read
  bool empty() const { return size_ == 0; }

  bool GetU8(uint8_t* out) {
    if (size_ < 1) return false;
    *out = data_[0];
    Skip(1);
    return true;
  }
  bool GetFixed16(uint16_t* out) {
    if (size_ < DICT_FIXED16_SIZE) return false;
    *out = DecodeFixed16(data_);
    Skip(DICT_FIXED16_SIZE);
    return true;
  }
  bool GetFixed32(uint32_t* out) {
    if (size_ < DICT_FIXED32_SIZE) return false;
    *out = DecodeFixed32(data_);
    Skip(DICT_FIXED32_SIZE);
    return true;
  }
  // The next n bytes, in place.
  bool GetBytes(size_t n, const unsigned char** out) {
    if (size_ < n) return false;
    *out = data_;
    Skip(n);
    return true;
  }

 private:
  void Skip(size_t n) {
    data_ += n;
    size_ -= n;
  }

  const unsigned char* data_;
  size_t size_;
};

// Why an entry of a data block cannot be read as it stands, in the order
// the decoder finds them.
enum class EntryDamage : uint8_t {
  kNone = 0,
  // The length byte is 0: no entry has empty content.
  kLengthZero,
  // The byte 255 is the block's last: the second length byte is missing.
  kLengthCut,
  // The content runs past the end of the block (or nothing is left of the
  // block where an entry should start).
  kPastBlock,
  // The head-word length is more than the content leaves for it.
  kHeadWordPastContent,
  // The body begins with a link marker but is shorter than a link: the
  // bytes are taken as plain text.
  kLinkWithoutOffset,
};

// After these, the next entry's start is unknown: a scan can go no
// further. After the others the entry's extent is known and a scan may go
// on past it.
inline bool EndsScan(EntryDamage damage) {
  return damage == EntryDamage::kLengthZero ||
         damage == EntryDamage::kLengthCut || damage == EntryDamage::kPastBlock;
}

// What follows an entry's head word: an optional link, then the entry
// text.
struct EntryBody {
  const unsigned char* bytes = nullptr;  // the whole body, link included
  size_t size = 0;
  bool linked = false;
  uint16_t linkOffset = 0;               // when linked
  const unsigned char* text = nullptr;   // the entry text: after the link,
  size_t textSize = 0;                   // or the whole body
};

// One entry of a data block, pointing into the block. On damage, the
// fields up to the damaged part are filled; the others keep their
// defaults.
struct EntryRecord {
  size_t offset = 0;       // of the length prefix, from the block's start
  size_t prefixSize = 0;   // 1 or 2
  size_t contentSize = 0;  // 1 to 509: head-word length, head word, body
  uint8_t headWordSize = 0;
  const unsigned char* headWord = nullptr;  // not terminated
  EntryBody body;

  // The block offset just past the entry.
  size_t end() const { return offset + prefixSize + contentSize; }
};

// Splits the body of an entry into its link and its text. A body that
// begins with a link marker (30 or 31) and holds the u16 LinkOffset after
// it is linked; one too short for the offset is plain text and gives
// kLinkWithoutOffset; any other is plain text.
EntryDamage DecodeEntryBody(const unsigned char* body, size_t size,
                            EntryBody* out);

// Decodes the length and the head word of the entry that starts at *pos of
// a block of size bytes, leaving its body undecoded (entry->body stays
// empty): what a scan over head words needs. Returns kNone, or why the
// entry is damaged (kLengthZero, kLengthCut, kPastBlock or
// kHeadWordPastContent); *pos moves as DecodeEntry moves it. Inline, as
// scans call it for every entry they pass.
inline EntryDamage DecodeEntryHead(const unsigned char* block, size_t size,
                                   size_t* pos, EntryRecord* entry) {
  *entry = EntryRecord();
  entry->offset = *pos;
  if (block == nullptr || *pos >= size) return EntryDamage::kPastBlock;
  ByteCursor in(block + *pos, size - *pos);

  uint8_t length = 0;
  in.GetU8(&length);  // there is at least one byte
  entry->prefixSize = 1;
  entry->contentSize = length;
  if (length == 0) return EntryDamage::kLengthZero;
  if (length == DICT_LONG_LENGTH) {
    uint8_t extra = 0;
    if (!in.GetU8(&extra)) return EntryDamage::kLengthCut;
    entry->prefixSize = 2;
    entry->contentSize = DICT_LONG_LENGTH_BASE + size_t{extra};
  }
  const unsigned char* content = nullptr;
  if (!in.GetBytes(entry->contentSize, &content)) return EntryDamage::kPastBlock;

  // From here on the entry's extent is known.
  *pos = entry->end();
  ByteCursor c(content, entry->contentSize);
  c.GetU8(&entry->headWordSize);  // the content is at least one byte
  if (!c.GetBytes(entry->headWordSize, &entry->headWord))
    return EntryDamage::kHeadWordPastContent;
  return EntryDamage::kNone;
}

// Decodes the entry that starts at *pos of a block of size bytes. Returns
// kNone for a sound entry; otherwise why it is damaged. *pos moves past
// the entry whenever its extent is known (kNone, kHeadWordPastContent,
// kLinkWithoutOffset) and stays where it was when it is not. With
// *pos >= size there is no entry: kPastBlock.
EntryDamage DecodeEntry(const unsigned char* block, size_t size, size_t* pos,
                        EntryRecord* entry);

// One record of the sub-index, as it describes a data block of its
// bucket.
struct SubIndexRecord {
  unsigned char keyChar3 = 0;  // bit 7 masked off
  unsigned char keyChar4 = 0;
  uint32_t blockOffset = 0;    // from the start of the bucket's data
};

// Record index of a run of count records. False, reading nothing, when
// index >= count. REQUIRES: records holds count records. Inline, as block
// location calls it for every record of a bucket it passes.
inline bool DecodeSubIndexRecord(const unsigned char* records, size_t count,
                                 size_t index, SubIndexRecord* out) {
  if (records == nullptr || index >= count) return false;
  const unsigned char* r = records + DICT_SUBINDEX_RECORD_SIZE * index;
  out->keyChar3 = r[DICT_SUBINDEX_KEYCHAR3] & DICT_KEYCHAR_MASK;
  out->keyChar4 = r[DICT_SUBINDEX_KEYCHAR4] & DICT_KEYCHAR_MASK;
  out->blockOffset = DecodeFixed32(r + DICT_SUBINDEX_BLOCK_OFFSET);
  return true;
}

// Where the data block of record index of a bucket's count records lies,
// from the start of the bucket's data: it starts at the record's
// BlockOffset and ends at the next record's, or, for the bucket's last
// record, at the end of the bucket's bucketSize bytes of data. end may lie
// before begin in a damaged file; the caller judges the range. False when
// index >= count. REQUIRES: records holds count records.
struct BlockRange {
  uint32_t begin = 0;
  uint32_t end = 0;
};
bool DecodeBlockRange(const unsigned char* records, size_t count,
                      size_t index, uint32_t bucketSize, BlockRange* out);

// One record of a lookup's result: a type byte, a u16 payload length and
// the payload.
struct ResultRecord {
  size_t offset = 0;  // of the type byte, from the start of the records
  uint8_t type = 0;
  uint16_t length = 0;
  const unsigned char* payload = nullptr;

  size_t size() const { return DICT_REC_HEADER_SIZE + length; }
};

// Writes a result record's header: its type and its payload length.
// REQUIRES: dst has room for DICT_REC_HEADER_SIZE bytes.
inline void EncodeResultRecordHeader(unsigned char* dst, uint8_t type,
                                     uint16_t length) {
  dst[0] = type;
  EncodeFixed16(dst + 1, length);
}

// Walks the result records of a buffer in order. The walk ends at the end
// of the buffer or at the first record whose header or payload would run
// past it; that record is not given.
class ResultRecordIterator {
 public:
  ResultRecordIterator(const unsigned char* records, size_t size)
      : records_(records), size_(records != nullptr ? size : 0) {}

  // The next whole record; false when the walk has ended.
  bool Next(ResultRecord* record);
  // The offset of the first byte the walk has not given: the end of the
  // buffer, or the start of a record cut off by it.
  size_t position() const { return pos_; }

 private:
  const unsigned char* records_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace lexora::engine

#endif  // LEXORA_ENGINE_FORMAT_DECODE_H_
