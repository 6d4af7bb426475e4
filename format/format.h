// Facts of the dictionary file format, named once for the reader, the
// writer and the checker.
//
// A file is an optional "EDAT" preamble, a 176-byte header and a body that
// is read through the file-access library by logical offset. The body holds
// the letter-section sizes (kind 1 only), the bucket table, the bucket size
// table, the sub-index, the letter sections (kind 1 only) and the bucket
// data. All integers are little-endian and unaligned.
#ifndef LEXORA_ENGINE_FORMAT_H_
#define LEXORA_ENGINE_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// Sizes of the file's unsigned integers, in bytes.
constexpr size_t DICT_FIXED16_SIZE = 2;
constexpr size_t DICT_FIXED32_SIZE = 4;

// Engine result codes. 0 is success; nothing else is ever returned.
constexpr uint16_t DICT_OK = 0;
constexpr uint16_t DICT_ERR_PARAM = 5000;
constexpr uint16_t DICT_ERR_NOMEM = 5002;
constexpr uint16_t DICT_ERR_FORMAT = 5003;  // from Open only
constexpr uint16_t DICT_ERR_NOTFOUND = 5005;

// Types of the records a lookup writes.
constexpr uint8_t DICT_REC_ENTRY = 0;
constexpr uint8_t DICT_REC_EXTENDED = 1;
// A result record is a type byte, a u16 payload length and the payload.
constexpr size_t DICT_REC_HEADER_SIZE = 1 + DICT_FIXED16_SIZE;

// Preamble: "EDAT", 288 bytes, u16 record count at 292, 2 bytes; then
// 262-byte records that nobody reads.
constexpr uint32_t DICT_PREAMBLE_MAGIC = 0x54414445;  // "EDAT" read as LE u32
constexpr size_t DICT_PREAMBLE_SIZE = 296;
constexpr size_t DICT_PREAMBLE_COUNT_OFFSET = 292;
constexpr size_t DICT_PREAMBLE_RECORD_SIZE = 262;

// Header fields (offsets within the 176-byte header).
constexpr size_t DICT_HEADER_SIZE = 176;
constexpr size_t DICT_HDR_BODY_OFFSET = 4;         // u16
constexpr size_t DICT_HDR_BUCKET_COUNT = 6;        // u16, 677
constexpr size_t DICT_HDR_KIND = 20;               // u8, 1 = letter sections
constexpr size_t DICT_HDR_SUBINDEX_REC_SIZE = 21;  // u8, 6
constexpr size_t DICT_HDR_SUBINDEX_COUNT = 22;     // u16
// The engine interprets none of the bytes from 24 on. Our writer stores
// its signature and the code page of the texts there; readers that find
// the signature may use the code page, the engine never does.
constexpr size_t DICT_HDR_WRITER_TAG = 24;         // 4 bytes "LXCP"
constexpr size_t DICT_HDR_WRITER_CODEPAGE = 28;    // u16
constexpr char DICT_WRITER_TAG[4] = {'L', 'X', 'C', 'P'};

constexpr uint8_t DICT_KIND_LETTER_SECTIONS = 1;

// Body layout.
constexpr int DICT_LETTERS = 26;                   // 'a' .. 'z'
constexpr int DICT_BUCKETS = DICT_LETTERS * DICT_LETTERS;  // 'aa' .. 'zz'
constexpr int DICT_BUCKET_TABLE_ENTRIES = DICT_BUCKETS + 1;  // one closes it
// The letter-section sizes (kind 1 only): a u16 for each letter.
constexpr size_t DICT_LETTER_SIZES_BYTES = DICT_LETTERS * DICT_FIXED16_SIZE;
// BucketTable: a u16 first record number for each entry.
constexpr size_t DICT_BUCKET_TABLE_BYTES =
    DICT_BUCKET_TABLE_ENTRIES * DICT_FIXED16_SIZE;
// BucketSizeTable: a u32 data size for each entry.
constexpr size_t DICT_BUCKET_SIZES_BYTES =
    DICT_BUCKET_TABLE_ENTRIES * DICT_FIXED32_SIZE;
// Logical offset of the sub-index after the two tables (and after the
// letter-section sizes, when there are any).
constexpr uint32_t DICT_SUBINDEX_AFTER_TABLES =
    DICT_BUCKET_TABLE_BYTES + DICT_BUCKET_SIZES_BYTES;
static_assert(DICT_LETTER_SIZES_BYTES == 52);
static_assert(DICT_BUCKET_TABLE_BYTES == 1354);
static_assert(DICT_BUCKET_SIZES_BYTES == 2708);
static_assert(DICT_SUBINDEX_AFTER_TABLES == 4062);

// SubIndexRecord fields (offsets within the record).
constexpr size_t DICT_SUBINDEX_KEYCHAR3 = 0;       // u8, low 7 bits
constexpr size_t DICT_SUBINDEX_KEYCHAR4 = 1;       // u8, low 7 bits
constexpr size_t DICT_SUBINDEX_BLOCK_OFFSET = 2;   // u32, in its bucket
constexpr size_t DICT_SUBINDEX_RECORD_SIZE =
    DICT_SUBINDEX_BLOCK_OFFSET + DICT_FIXED32_SIZE;
static_assert(DICT_SUBINDEX_RECORD_SIZE == 6);
constexpr uint8_t DICT_KEYCHAR_MASK = 0x7F;        // bit 7 is not key

// The one block buffer; a block of this size or more is never read.
constexpr size_t DICT_BLOCK_BUFFER_SIZE = 0x20000;
constexpr size_t DICT_MAX_BLOCK = DICT_BLOCK_BUFFER_SIZE - 1;

// Entries: a length prefix of one byte 1..254, or 255 and a byte m for a
// content of m + 254 bytes.
constexpr uint8_t DICT_LONG_LENGTH = 255;
// The longest content a single length byte gives; 255 and m give this
// plus m.
constexpr int DICT_LONG_LENGTH_BASE = DICT_LONG_LENGTH - 1;
constexpr int DICT_MAX_ENTRY_CONTENT = DICT_LONG_LENGTH_BASE + UINT8_MAX;
static_assert(DICT_MAX_ENTRY_CONTENT == 509);
// A head word's length is the content's first byte.
constexpr int DICT_MAX_HEAD_WORD = UINT8_MAX;
// A body starting with either marker carries a u16 LinkOffset.
constexpr uint8_t DICT_LINK_MARKER = 30;
constexpr uint8_t DICT_LINK_MARKER_ALT = 31;
constexpr size_t DICT_LINK_SIZE = 1 + DICT_FIXED16_SIZE;
// Extended texts are fetched in one window; the text ends at its NUL.
constexpr size_t DICT_EXTENDED_WINDOW = 4096;
constexpr size_t DICT_MAX_EXTENDED = DICT_EXTENDED_WINDOW - 1;
// A letter section's size is a u16.
constexpr size_t DICT_MAX_LETTER_SECTION = UINT16_MAX;

// The size past which no byte of a file is ever read: the header follows a
// preamble of at most 65535 records, the body starts at most 65535 bytes
// after the header's start, and the furthest read (a whole block) starts at
// a 32-bit logical offset into the body. About 4.3 GB.
constexpr uint64_t DICT_MAX_FILE_SIZE =
    DICT_PREAMBLE_SIZE + DICT_PREAMBLE_RECORD_SIZE * uint64_t{0xFFFF} +
    uint64_t{0xFFFF} + uint64_t{0xFFFFFFFF} + DICT_MAX_BLOCK;

// Entry-text control bytes.
constexpr uint8_t DICT_TEXT_POS_FIRST = 1;   // part-of-speech markers 1..20
constexpr uint8_t DICT_TEXT_POS_LAST = 20;
constexpr uint8_t DICT_TEXT_PHONETIC = 25;
constexpr uint8_t DICT_TEXT_ELLIPSIS = 26;

inline uint16_t DecodeFixed16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t DecodeFixed32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

inline void EncodeFixed16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

inline void EncodeFixed32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

inline unsigned char FoldAsciiCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// The four-byte key of a word: 'a', 'a', blank, blank, each position
// replaced by the word's byte there when that byte is a letter (folded to
// lower case). Only the first four bytes are looked at; the word ends at
// n bytes or at a NUL, whichever comes first.
struct WordKey {
  unsigned char c[4];

  int Bucket() const { return (c[0] - 'a') * 26 + (c[1] - 'a'); }
  bool operator==(const WordKey& o) const {
    return std::memcmp(c, o.c, sizeof(c)) == 0;
  }
};

inline WordKey MakeWordKey(const char* word, size_t n) {
  WordKey key = {{'a', 'a', ' ', ' '}};
  for (size_t i = 0; i < 4 && i < n; ++i) {
    unsigned char c = FoldAsciiCase(static_cast<unsigned char>(word[i]));
    if (c == 0) break;
    if (c >= 'a' && c <= 'z') key.c[i] = c;
  }
  return key;
}

#endif  // LEXORA_ENGINE_FORMAT_H_
