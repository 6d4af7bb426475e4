// Helpers for the engine's tests: a friend that reaches the engine's inner
// operations, the places of a written file's parts, and a lookup that runs
// the two-call protocol.
#ifndef LEXORA_TESTS_ENGINE_ENGINE_TEST_UTIL_H_
#define LEXORA_TESTS_ENGINE_ENGINE_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "format/format.h"

class CDictEngineProbe {
 public:
  static uint32_t Body(const CDictEngine& e) { return e.m_hBody; }
  static const unsigned char* BlockBuffer(const CDictEngine& e) {
    return e.m_pBlockBuffer;
  }
  static WordList* List(const CDictEngine& e) { return e.m_pWordList; }
  static const unsigned char* Header(const CDictEngine& e) {
    return e.m_Header;
  }
  static uint16_t BucketTable(const CDictEngine& e, int i) {
    return e.m_BucketTable[i];
  }
  static uint32_t BucketOffset(const CDictEngine& e, int i) {
    return e.m_BucketOffsets[i];
  }
  static uint32_t SubIndexStart(const CDictEngine& e) {
    return e.m_dwSubIndexStart;
  }
  static uint16_t LetterSectionSize(const CDictEngine& e, int i) {
    return e.m_LetterSectionSizes[i];
  }
  static uint32_t LetterSectionOffset(const CDictEngine& e, int i) {
    return e.m_LetterSectionOffsets[i];
  }
  static int32_t ExtendedText(const CDictEngine& e) {
    return e.m_bExtendedText;
  }
  static void SetExtendedText(CDictEngine& e, int32_t on) {
    e.m_bExtendedText = on;
  }

  // Puts bytes at the start of the block buffer, as a block read would.
  static void SetBlock(CDictEngine& e, const std::string& bytes) {
    e.ForgetKept();
    std::memcpy(e.m_pBlockBuffer, bytes.data(), bytes.size());
  }

  static uint16_t LocateBlock(CDictEngine& e, const char* word,
                              uint32_t* start, int32_t* length,
                              uint32_t* end) {
    return e.LocateBlock(word, start, length, end);
  }
  static uint16_t LocateListBlock(CDictEngine& e, const char* word,
                                  uint32_t* start, int32_t* length,
                                  uint32_t* end, int32_t* position,
                                  int32_t* bucket) {
    return e.LocateListBlock(word, start, length, end, position, bucket);
  }
  static int GetRecordBlock(CDictEngine& e, const unsigned char* record,
                            uint32_t* start, int32_t* length,
                            int32_t position, int32_t bucket) {
    return e.GetRecordBlock(record, start, length, position, bucket);
  }
  static uint16_t ResolveHeadWord(CDictEngine& e, const char* word,
                                  char* buffer, int32_t* length) {
    return e.ResolveHeadWord(word, buffer, length);
  }
  static uint16_t FindHeadWord(CDictEngine& e, const char* query,
                               int32_t blockLength, char* buffer,
                               int32_t* length) {
    return e.FindHeadWord(query, blockLength, buffer, length);
  }
  static uint16_t FindEntry(CDictEngine& e, const char* headWord,
                            unsigned char* buffer, int32_t blockLength,
                            int32_t* size) {
    return e.FindEntry(headWord, buffer, blockLength, size);
  }
  static int32_t KeysMatch(CDictEngine& e, const char* a, int32_t aLength,
                           const char* b, int32_t bLength) {
    return e.KeysMatch(a, aLength, b, bLength);
  }
  static int32_t BuildResultRecords(CDictEngine& e,
                                    const unsigned char* headWord,
                                    uint16_t contentLess1, uint8_t hl,
                                    unsigned char* buffer, int32_t* size) {
    return e.BuildResultRecords(headWord, contentLess1, hl, buffer, size);
  }
  static int32_t ReadExtendedText(CDictEngine& e, unsigned char c,
                                  uint16_t linkOffset, int32_t expected,
                                  unsigned char* dest) {
    return e.ReadExtendedText(c, linkOffset, expected, dest);
  }
};

namespace lexora::test {

// Where the parts of a file written by our writer lie, as file offsets.
// The writer stores the body right after the header.
struct FileLayout {
  size_t base = 0;  // file offset of the header
  size_t body = 0;  // file offset of logical body offset 0
  uint8_t kind = 0;
  size_t bucketTable = 0;  // file offsets of the tables
  size_t bucketSizes = 0;
  size_t subIndex = 0;

  explicit FileLayout(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (DecodeFixed32(p) == DICT_PREAMBLE_MAGIC)
      base = DICT_PREAMBLE_SIZE +
             DICT_PREAMBLE_RECORD_SIZE *
                 DecodeFixed16(p + DICT_PREAMBLE_COUNT_OFFSET);
    body = base + DecodeFixed16(p + base + DICT_HDR_BODY_OFFSET);
    kind = p[base + DICT_HDR_KIND];
    const size_t t = kind == DICT_KIND_LETTER_SECTIONS ? DICT_LETTER_SIZES_BYTES : 0;
    bucketTable = body + t;
    bucketSizes = bucketTable + DICT_BUCKET_TABLE_BYTES;
    subIndex = body + t + DICT_SUBINDEX_AFTER_TABLES;
  }
  // The file offset of sub-index record r.
  size_t Record(size_t r) const { return subIndex + DICT_SUBINDEX_RECORD_SIZE * r; }
};

// The bucket number of a word's key.
inline int BucketOf(const std::string& word) {
  return MakeWordKey(word.data(), word.size()).Bucket();
}

// One result record.
struct Record {
  uint8_t type;
  std::string payload;
};

// Splits result records; fails the test when they do not fill the bytes.
inline std::vector<Record> SplitRecords(const std::string& bytes) {
  std::vector<Record> out;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < DICT_REC_HEADER_SIZE) {
      ADD_FAILURE() << "a record header runs past the end";
      break;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const size_t n = DecodeFixed16(p + 1);
    if (bytes.size() - at - DICT_REC_HEADER_SIZE < n) {
      ADD_FAILURE() << "a record runs past the end";
      break;
    }
    out.push_back({p[0], bytes.substr(at + DICT_REC_HEADER_SIZE, n)});
    at += DICT_REC_HEADER_SIZE + n;
  }
  return out;
}

// The outcome of a lookup through the two-call protocol.
struct LookupOutcome {
  uint16_t code = 0;      // of the size call, or of the fill call
  std::string records;    // the filled bytes on success
  std::string headWord;   // from the entry record's payload, on success
};

// Runs the size call and the fill call as a host does; checks that the
// fill call reports the same size and writes exactly that many bytes.
inline LookupOutcome LookupWord(CDictEngine& engine, const char* word,
                                uint16_t flag) {
  LookupOutcome out;
  int size = -7;
  out.code = engine.Lookup(word, nullptr, &size, flag);
  if (out.code != DICT_OK) {
    EXPECT_EQ(size, -7) << "a failed size call changed the size";
    return out;
  }
  EXPECT_GT(size, 0);
  if (size <= 0) return out;
  // A guard of sentinel bytes after the reported size.
  std::vector<unsigned char> buffer(static_cast<size_t>(size) + 16, 0xCD);
  int filled = size;
  out.code = engine.Lookup(word, buffer.data(), &filled, flag);
  if (out.code != DICT_OK) return out;
  EXPECT_EQ(filled, size) << "the fill call reports another size";
  for (size_t i = static_cast<size_t>(size); i < buffer.size(); ++i)
    EXPECT_EQ(buffer[i], 0xCD) << "written past the reported size at " << i;
  out.records.assign(reinterpret_cast<const char*>(buffer.data()),
                     static_cast<size_t>(size));
  std::vector<Record> records = SplitRecords(out.records);
  if (!records.empty() && records[0].type == DICT_REC_ENTRY &&
      !records[0].payload.empty()) {
    const size_t hl = static_cast<unsigned char>(records[0].payload[0]);
    out.headWord = records[0].payload.substr(1, hl);
  }
  return out;
}

// The bytes of an entry record: length prefix, hl, head word, body.
inline std::string EntryBytes(const std::string& head,
                              const std::string& body) {
  const size_t content = 1 + head.size() + body.size();
  std::string out;
  if (content < DICT_LONG_LENGTH) {
    out.push_back(static_cast<char>(content));
  } else {
    out.push_back(static_cast<char>(DICT_LONG_LENGTH));
    out.push_back(static_cast<char>(content - DICT_LONG_LENGTH_BASE));
  }
  out.push_back(static_cast<char>(head.size()));
  return out + head + body;
}

}  // namespace lexora::test

#endif  // LEXORA_TESTS_ENGINE_ENGINE_TEST_UTIL_H_
