// The dictionary engine: one open dictionary file, its index tables, the
// block buffer and the current word list.
//
// CDictEngineBase fixes the table of fifteen virtual operations (their
// order is part of the contract with the component) and gives each a
// default; CDictEngine implements them for the indexed dictionary format.
// An engine is used by one thread at a time and takes no locks.
//
// CDictEngine does each piece of work once: it keeps the block it read
// last (and, for a block scanned again and again, an index of its
// entries), the sub-index records of the bucket it read last and whether
// each bucket's are in order, the block it located for the key it located
// last, the head words the last few words resolved to and the records of
// the word looked up last, so that the size call, the fill call and the
// existence checks before them cost one look-up. What it keeps follows
// from the open file alone, and Open and Close drop it; every answer is
// the one the straightforward path gives for a file that is left
// unchanged while it is open (one changed meanwhile gives the answers of a
// damaged file, never a read outside a buffer).
#ifndef LEXORA_ENGINE_DICT_ENGINE_H_
#define LEXORA_ENGINE_DICT_ENGINE_H_

#include <cstdint>
#include <memory>

#include "engine/block_index.h"
#include "engine/open_failure.h"
#include "engine/shared_blocks.h"
#include "format/format.h"

namespace lexora::engine {
struct BlockEntry;
}  // namespace lexora::engine

// The one browsing list: the head words of one block and a position.
struct WordList {
  int32_t Current;      // 0 <= Current < Count
  int32_t Bucket;       // bucket whose data holds the listed block
  int32_t RecordIndex;  // position of the block's record within its bucket
  int32_t Count;        // entries in the block, at least 1
  char** Words;         // Count owned copies, then a null pointer
};

class CDictEngineBase {
 public:
  CDictEngineBase() = default;
  CDictEngineBase(const CDictEngineBase&) = delete;
  CDictEngineBase& operator=(const CDictEngineBase&) = delete;

  // 1
  virtual ~CDictEngineBase();
  // 2. Whether candidate answers word under mode (0 any, 1 exact,
  // 2 exact but for the case of A-Z). Null strings are never accepted.
  virtual int Compare(const char* word, int wordLen, const char* candidate,
                      int candidateLen, int mode);
  // 3-6
  virtual int32_t Reserved1(uint32_t);
  virtual int32_t Reserved2(uint32_t);
  virtual int32_t Reserved3();
  virtual int32_t Reserved4(uint32_t, uint32_t);
  // 7
  virtual uint16_t Open(const char* path);
  // 8. Two-call protocol: a null buffer reports the size of the result
  // records in *size; a second call with a buffer of that size fills it.
  virtual uint16_t Lookup(const char* word, unsigned char* buffer, int* size,
                          uint16_t flag);
  // 9
  virtual uint16_t Reserved5(uint32_t, uint32_t, uint32_t, uint32_t);
  // 10
  virtual uint16_t Close();
  // 11-14. The list handle is the address of the engine's list pointer;
  // head words handed out are borrowed until the list changes.
  virtual WordList** GetWordList(const char* word, char** currentWord);
  virtual int NextWord(WordList** handle, char** word);
  virtual int PrevWord(WordList** handle, char** word);
  virtual int FreeWordList(uint32_t);
  // 15
  virtual uint16_t Reserved6(uint32_t, uint32_t, uint32_t, uint32_t);
};

class CDictEngine : public CDictEngineBase {
 public:
  CDictEngine();
  ~CDictEngine() override;

  uint16_t Open(const char* path) override;
  uint16_t Lookup(const char* word, unsigned char* buffer, int* size,
                  uint16_t flag) override;
  uint16_t Close() override;
  WordList** GetWordList(const char* word, char** currentWord) override;
  int NextWord(WordList** handle, char** word) override;
  int PrevWord(WordList** handle, char** word) override;
  int FreeWordList(uint32_t) override;

  // Whether the last GetWordList, NextWord or PrevWord that failed did so
  // because the walk could not read on: the file shrank or fails while
  // open, or an index record names no block that can be read (its range is
  // empty, runs backwards or is too long). Not at the dictionary's end, at
  // a word with no list, nor at a block whose entries are damaged (which
  // leaves no list). A failed step keeps the list either way.
  bool StepReadFailed() const { return m_bStepReadFailed; }

  // Why the last Open failed, with the code it returned; kNone after one
  // that succeeded.
  const lexora::engine::OpenFailure& LastOpenFailure() const {
    return m_OpenFailure;
  }

  // The code page our writer recorded in the open file's header, 0 when it
  // recorded none or no file is open. The engine itself never uses it.
  unsigned int RecordedCodePage() const;

 private:
  // Tests reach the internal operations through this class.
  friend class CDictEngineProbe;

  // Open's steps after the engine has been emptied; Open itself makes
  // every bucket count as empty when they fail.
  uint16_t OpenDictionary(const char* path);
  // Records why Open fails at step, and returns code.
  uint16_t OpenFailed(uint16_t code, lexora::engine::OpenStep step);

  // Block location. Outputs are written only on success.
  uint16_t LocateBlock(const char* word, uint32_t* start, int32_t* length,
                       uint32_t* end);
  uint16_t LocateListBlock(const char* word, uint32_t* start, int32_t* length,
                           uint32_t* end, int32_t* position, int32_t* bucket);
  // record points at the in-memory copy of the record at position,
  // followed by the next record unless position is the bucket's last.
  int GetRecordBlock(const unsigned char* record, uint32_t* start,
                     int32_t* length, int32_t position, int32_t bucket);

  // Lookup stages. Each output buffer follows the two-call protocol: a call
  // without a buffer reports the size needed in *length or *size; the call
  // with a buffer takes the size reported as the buffer's capacity in the
  // same variable and fails with DICT_ERR_NOTFOUND, writing nothing, when
  // the result would need more (the file changed between the calls).
  // BuildResultRecords then returns -1 instead of the size.
  uint16_t ResolveHeadWord(const char* word, char* buffer, int32_t* length);
  // The scan behind FindHeadWord and FindEntry: the entry of the block
  // buffer's first blockLength bytes that answers word. Each round makes
  // two passes for the word's first n bytes, n from its whole length down
  // to 0: the first takes an entry of another key or the exact stored
  // form, the second the first head word not less than the word, A-Z
  // folded. The first pass compares head words without their trailing
  // blanks when withoutTrailingBlanks is set. On true, *found is the entry
  // and *matchedLength the head word's length as the pass saw it.
  // REQUIRES: word is non-null, the block buffer exists and blockLength
  // fits it.
  bool ScanBlock(const char* word, int32_t blockLength,
                 bool withoutTrailingBlanks, lexora::engine::BlockEntry* found,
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

  // Word lists.
  uint16_t ListBlockAtWord(const char* word, int32_t size, int32_t bucket,
                           int32_t recordIndex);
  uint16_t ListBlockAtFirst(int32_t size, int32_t bucket, int32_t recordIndex);
  uint16_t ListBlockAtLast(int32_t size, int32_t bucket, int32_t recordIndex);
  void ReleaseWordList();
  // A step of the list into the block at position of bucket: reads the
  // bucket's records and the block, lists it from its first entry (or its
  // last, backwards) and hands out that head word through word. 1 when it
  // stepped; 0 with the list unchanged when a read fails or the block does
  // not fit, 0 with no list when the build fails.
  int StepToBlock(int32_t bucket, int32_t position, bool backwards,
                  char** word);

  // What the engine keeps between calls.
  //
  // The block in the block buffer, as LoadBlock read it, and how often it
  // was scanned since.
  struct LoadedBlock {
    bool valid = false;
    uint32_t start = 0;
    int32_t length = 0;
    int scans = 0;
    // The read came back short of a block that lay wholly inside the file
    // as it was opened: the file has shrunk or can no longer be read.
    bool cut = false;
  };
  // The entry the last FindHeadWord took in the loaded block, when it took
  // it whole and it has the query's key.
  struct FoundEntry {
    bool valid = false;
    uint32_t blockStart = 0;  // the block, as ResolveHeadWord located it
    int32_t blockLength = 0;
    uint32_t offset = 0;  // of its head word from the block's start
    uint8_t hl = 0;
    uint16_t contentLess1 = 0;
  };
  // The block LocateBlock gave for the key it located last.
  struct LocatedKey {
    bool valid = false;
    WordKey key = {};
    uint32_t record = 0;  // the block's record number
    uint32_t start = 0;
    int32_t length = 0;
  };
  // The sub-index records of the bucket read last (and the one after).
  struct BucketRecords {
    int32_t bucket = -1;  // -1: none
    int32_t count = 0;
    std::unique_ptr<unsigned char[]> bytes;
    size_t capacity = 0;  // of bytes
  };
  // A word looked up: the head word it resolved to.
  struct Resolution {
    static constexpr size_t kWordRoom = 512;
    bool valid = false;
    int32_t wordLength = 0;
    char word[kWordRoom];
    uint16_t resolved = 0;  // ResolveHeadWord's code
    int32_t headSize = 0;   // the head word's length + 1
    char headWord[DICT_MAX_HEAD_WORD + 1];
    // The entry FindHeadWord took for the word.
    FoundEntry entry;
  };
  // The head word's records, once a flag accepted it (built with the
  // extended text switch as it then stood).
  struct HeadWordRecords {
    static constexpr size_t kRecordRoom = 2 * DICT_REC_HEADER_SIZE +
                                          DICT_MAX_ENTRY_CONTENT +
                                          DICT_EXTENDED_WINDOW;
    bool have = false;
    int32_t extendedText = 0;
    uint16_t found = 0;  // the code of finding the records
    int32_t size = 0;
    unsigned char records[kRecordRoom];
  };
  // The words looked up last are kept, as a host's look-up of one word
  // asks for the word, then for the forms the suffix rules make of it, then
  // for the word again.
  static constexpr int kKeptResolutions = 6;

  // Reads the block [start, start + length) into the block buffer as
  // ReadBlock does, unless the buffer holds that block already.
  uint16_t LoadBlock(uint32_t start, int32_t length);
  // Makes the block of record number record, at [start, start + length),
  // the one the scans look at: a shared block when it is large (read and
  // published first if no engine has), else the block buffer as LoadBlock
  // leaves it. The codes are LoadBlock's.
  uint16_t UseBlock(uint32_t record, uint32_t start, int32_t length);
  // The bytes the scans look at.
  const unsigned char* ScannedBlock() const {
    return m_pSharedView != nullptr ? m_pSharedView->bytes.get()
                                    : m_pBlockBuffer;
  }
  // Whether the n records of bucket, as read into records, have their key
  // characters in order, so that they can be searched rather than walked;
  // found out once for each bucket while the file is open.
  bool BucketInOrder(int32_t bucket, const unsigned char* records, int32_t n);
  // The n records of bucket (and the record after them), read or kept.
  uint16_t RecordsOf(int32_t bucket, int32_t n, const unsigned char** records);
  // Locates the head word's block and builds its records into out, as the
  // look-up's last step does; the code it gives.
  uint16_t FindRecords(const Resolution& word, HeadWordRecords* out);
  // The kept resolution of word (length bytes), or null.
  Resolution* KeptResolution(const char* word, int32_t length);
  // Drops everything kept; the block buffer's bytes no longer count as
  // any block's.
  void ForgetKept();

  LoadedBlock m_LoadedBlock;
  FoundEntry m_FoundEntry;
  // The large blocks of the open file, shared with the other engines on it,
  // and the one the scans look at now instead of the block buffer (set
  // only while a look-up scans it).
  std::shared_ptr<lexora::engine::SharedBlocks> m_pSharedBlocks;
  const lexora::engine::SharedBlock* m_pSharedView = nullptr;
  // The record number of the block LocateBlock gave last.
  uint32_t m_LocatedRecord = 0;
  LocatedKey m_LocatedKey;
  lexora::engine::BlockIndex m_BlockIndex;
  BucketRecords m_BucketRecords;
  // Whether each bucket's records are in order, as BucketInOrder found.
  static constexpr uint8_t kOrderUnknown = 0;
  static constexpr uint8_t kInOrder = 1;
  static constexpr uint8_t kOutOfOrder = 2;
  uint8_t m_BucketOrder[DICT_BUCKETS] = {};
  // The words looked up last, the slot after the current one the oldest.
  Resolution m_Resolutions[kKeptResolutions];
  // The slot of the word looked up last, whose records m_Records are.
  int m_CurrentResolution = 0;
  HeadWordRecords m_Records;

  int32_t m_bExtendedText;
  uint32_t m_hBody;
  unsigned char* m_pBlockBuffer;
  WordList* m_pWordList;
  unsigned char m_Header[DICT_HEADER_SIZE];
  uint16_t m_BucketTable[DICT_BUCKET_TABLE_ENTRIES];
  uint32_t m_BucketOffsets[DICT_BUCKET_TABLE_ENTRIES];
  uint32_t m_dwSubIndexStart;
  uint16_t m_LetterSectionSizes[DICT_LETTERS];
  uint32_t m_LetterSectionOffsets[DICT_LETTERS];
  bool m_bStepReadFailed;
  lexora::engine::OpenFailure m_OpenFailure;
  // The body's size (logical offsets) in the file as it was opened; 0 when
  // it could not be told.
  uint64_t m_qwBodySize;
};

#endif  // LEXORA_ENGINE_DICT_ENGINE_H_
