// The reference engine: the dictionary engine's look-up and word-list
// paths in their straightforward form, frozen, for the tests, fuzz targets
// and benchmarks that check the engine against it. Every Lookup resolves
// the head word twice, reads and scans the word's block for each and the
// head word's block once more; every list build and step reads what it
// needs again; the body is read from the file by positional reads, with no
// cache. For a file left unchanged while open, CDictEngine must give
// exactly what this gives: every result code, every byte written to a
// caller's buffer, every head word of a list.
//
// Test code only; no shipped module links it.
#ifndef LEXORA_TESTS_REFERENCE_REFERENCE_ENGINE_H_
#define LEXORA_TESTS_REFERENCE_REFERENCE_ENGINE_H_

#include <cstdint>
#include <memory>

#include "engine/dict_engine.h"
#include "format/format.h"
#include "format/format_decode.h"

namespace lexora::reference {
// One entry of a data block as a scan sees it.
struct BlockEntry {
  const unsigned char* headWord;  // hl bytes, not terminated
  uint8_t hl;
  uint16_t contentLess1;  // L - 1: the head word and the body
};
}  // namespace lexora::reference

class CReferenceEngine : public CDictEngineBase {
 public:
  class PositionalBody;

  CReferenceEngine();
  ~CReferenceEngine() override;

  uint16_t Open(const char* path) override;
  uint16_t Lookup(const char* word, unsigned char* buffer, int* size,
                  uint16_t flag) override;
  uint16_t Close() override;
  WordList** GetWordList(const char* word, char** currentWord) override;
  int NextWord(WordList** handle, char** word) override;
  int PrevWord(WordList** handle, char** word) override;
  int FreeWordList(uint32_t) override;

 private:
  uint16_t OpenDictionary(const char* path);
  uint16_t LocateBlock(const char* word, uint32_t* start, int32_t* length,
                       uint32_t* end);
  uint16_t LocateListBlock(const char* word, uint32_t* start, int32_t* length,
                           uint32_t* end, int32_t* position, int32_t* bucket);
  int GetRecordBlock(const unsigned char* record, uint32_t* start,
                     int32_t* length, int32_t position, int32_t bucket);
  uint16_t ResolveHeadWord(const char* word, char* buffer, int32_t* length);
  bool ScanBlock(const char* word, int32_t blockLength,
                 bool withoutTrailingBlanks, lexora::reference::BlockEntry* found,
                 int32_t* matchedLength);
  uint16_t FindHeadWord(const char* query, int32_t blockLength, char* buffer,
                        int32_t* length);
  int32_t KeysMatch(const char* a, int32_t aLength, const char* b,
                    int32_t bLength);
  uint16_t FindEntry(const char* headWord, unsigned char* buffer,
                     int32_t blockLength, int32_t* size);
  int32_t BuildResultRecords(const unsigned char* headWord, uint16_t contentLess1,
                             uint8_t hl, unsigned char* buffer, int32_t* size);
  int32_t ReadExtendedText(unsigned char c, uint16_t linkOffset,
                           int32_t expected, unsigned char* dest);
  uint16_t ListBlockAtWord(const char* word, int32_t size, int32_t bucket,
                           int32_t recordIndex);
  uint16_t ListBlockAtFirst(int32_t size, int32_t bucket, int32_t recordIndex);
  uint16_t ListBlockAtLast(int32_t size, int32_t bucket, int32_t recordIndex);
  void ReleaseWordList();
  int StepToBlock(int32_t bucket, int32_t position, bool backwards,
                  char** word);

  int32_t m_bExtendedText;
  std::unique_ptr<PositionalBody> m_pBody;
  unsigned char* m_pBlockBuffer;
  WordList* m_pWordList;
  unsigned char m_Header[DICT_HEADER_SIZE];
  uint16_t m_BucketTable[DICT_BUCKET_TABLE_ENTRIES];
  uint32_t m_BucketOffsets[DICT_BUCKET_TABLE_ENTRIES];
  uint32_t m_dwSubIndexStart;
  uint16_t m_LetterSectionSizes[DICT_LETTERS];
  uint32_t m_LetterSectionOffsets[DICT_LETTERS];
};

#endif  // LEXORA_TESTS_REFERENCE_REFERENCE_ENGINE_H_
