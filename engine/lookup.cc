// Word lookup: resolve the stored head word that answers a word, let
// Compare judge it, and write the head word's entry as result records.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/block_scan.h"
#include "engine/dict_engine.h"
#include "engine/xfile/xfile.h"

// The engine's own helpers for tables and blocks.
using namespace lexora::engine;

namespace {

constexpr uint8_t kLookupNoExtendedText = 3;

// A block gets an index of its entries once it has been scanned this often
// since it was read, if it is at least this large: smaller blocks, or
// blocks scanned only by the look-up of one word (the word, the forms the
// suffix rules make of it, and its entry), are walked, as an index costs
// as much as several walks.
constexpr int kScansBeforeIndex = 6;
constexpr int32_t kIndexedBlockBytes = 2048;

int32_t LengthOf(const char* s) {
  const size_t n = std::strlen(s);
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// How many bytes a and b have in common from their start, up to n: eight
// at a time while they are the same.
int32_t CommonPrefix(const unsigned char* a, const unsigned char* b,
                     int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + i, sizeof(x));
    std::memcpy(&y, b + i, sizeof(y));
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

CDictEngine::Resolution* CDictEngine::KeptResolution(const char* word,
                                                    int32_t length) {
  const auto holds = [&](const Resolution& r) {
    return r.valid && r.wordLength == length &&
           std::memcmp(r.word, word, static_cast<size_t>(length)) == 0;
  };
  // The word looked up last first: the size call and the fill call ask for
  // it again.
  if (holds(m_Resolutions[m_CurrentResolution]))
    return &m_Resolutions[m_CurrentResolution];
  for (int slot = 0; slot < kKeptResolutions; ++slot) {
    if (slot != m_CurrentResolution && holds(m_Resolutions[slot])) {
      m_CurrentResolution = slot;
      m_Records.have = false;
      return &m_Resolutions[slot];
    }
  }
  return nullptr;
}

uint16_t CDictEngine::Lookup(const char* word, unsigned char* buffer,
                             int* size, uint16_t flag) {
  CF_SetSize(kXfileSetting);
  // Without a word, or without a place for the size, there is nothing to
  // answer.
  if (word == nullptr || size == nullptr) return DICT_ERR_PARAM;
  m_bExtendedText = flag == kLookupNoExtendedText ? 0 : 1;
  const int32_t wordLength = LengthOf(word);

  // The straightforward path resolves the word twice (for the head word's
  // size, then the head word) and locates, reads and scans the head word's
  // block in every call; the outcome is the same each time for a file
  // left unchanged, so the last few words keep theirs and the word looked
  // up last its records: the existence checks of the word and of its
  // reduced forms, the size call and the fill call for one word cost one
  // look-up of each form. A word too long to keep is looked up in scratch
  // space.
  Resolution* last = KeptResolution(word, wordLength);
  HeadWordRecords* records = &m_Records;
  std::unique_ptr<Resolution> scratch;
  std::unique_ptr<HeadWordRecords> scratchRecords;
  if (last == nullptr) {
    if (static_cast<size_t>(wordLength) < Resolution::kWordRoom) {
      // The slot after the current one is the one kept longest.
      if (++m_CurrentResolution == kKeptResolutions) m_CurrentResolution = 0;
      m_Records.have = false;
      last = &m_Resolutions[m_CurrentResolution];
      std::memcpy(last->word, word, static_cast<size_t>(wordLength));
      last->wordLength = wordLength;
    } else {
      scratch.reset(new (std::nothrow) Resolution);
      scratchRecords.reset(new (std::nothrow) HeadWordRecords);
      if (!scratch || !scratchRecords) return DICT_ERR_NOMEM;
      last = scratch.get();
      records = scratchRecords.get();
    }
    // The head word's buffer holds the longest head word, so this one call
    // gives what the size call and the fill call would.
    int32_t headSize = static_cast<int32_t>(sizeof(last->headWord));
    last->resolved = ResolveHeadWord(word, last->headWord, &headSize);
    last->headSize = headSize;
    last->entry = m_FoundEntry;
    // Only a word that resolved is kept: a failure may have come from
    // memory that ran out, and the next call is to try again.
    last->valid = last != scratch.get() && last->resolved == DICT_OK;
  }
  if (last->resolved != DICT_OK) return last->resolved;
  if (last->headSize <= 0) return DICT_ERR_NOTFOUND;

  if (!Compare(word, wordLength, last->headWord, LengthOf(last->headWord),
               flag))
    return DICT_ERR_PARAM;

  if (!records->have || records->extendedText != m_bExtendedText) {
    records->found = FindRecords(*last, records);
    records->extendedText = m_bExtendedText;
    records->have = records->found == DICT_OK;
  }
  if (records->found != DICT_OK) return records->found;
  // The fill call gets the reported size as its capacity: should the file
  // have changed since, it fails rather than overrun the buffer.
  if (buffer != nullptr) {
    if (records->size > *size) return DICT_ERR_NOTFOUND;
    std::memcpy(buffer, records->records, static_cast<size_t>(records->size));
  }
  *size = records->size;
  return DICT_OK;
}

uint16_t CDictEngine::FindRecords(const Resolution& word,
                                  HeadWordRecords* out) {
  const char* headWord = word.headWord;
  uint32_t start = 0;
  uint32_t end = 0;
  int32_t length = 0;
  if (LocateBlock(headWord, &start, &length, &end) != DICT_OK)
    return DICT_ERR_NOTFOUND;
  if (!BlockFits(length)) return DICT_ERR_NOTFOUND;
  if (UseBlock(m_LocatedRecord, start, length) != DICT_OK)
    return DICT_ERR_NOTFOUND;
  // The block's bytes are the scans' only while this look-up uses them.
  struct ViewEnd {
    const lexora::engine::SharedBlock*& view;
    ~ViewEnd() { view = nullptr; }
  } viewEnd{m_pSharedView};
  // Room for the largest records there are: the size call's answer and
  // the fill call's bytes at once.
  out->size = static_cast<int32_t>(sizeof(out->records));
  // The entry FindHeadWord took for the word, when it has the word's key
  // and its head word is the one to find, is the entry FindEntry takes in
  // the same block: every entry before it has that key too (the first pass
  // of the scan's first round would have taken one that had another), and
  // none is its head word exactly (the scan would have taken that one, as
  // no test of the scan tells the two apart). FindEntry's first pass for
  // that head word takes the first entry of another key than its own, or
  // its exact form: that entry. So the block is not scanned again (read
  // again if others were read since, it is the same bytes).
  const FoundEntry& e = word.entry;
  if (e.valid && e.blockStart == start && e.blockLength == length &&
      std::strlen(headWord) == e.hl) {
    const unsigned char* head = ScannedBlock() + e.offset;
    if (BuildResultRecords(head, e.contentLess1, e.hl, out->records,
                           &out->size) < 0)
      return DICT_ERR_NOTFOUND;
    return DICT_OK;
  }
  return FindEntry(headWord, out->records, length, &out->size);
}

uint16_t CDictEngine::ResolveHeadWord(const char* word, char* buffer,
                                      int32_t* length) {
  m_FoundEntry = FoundEntry();
  if (word == nullptr) return DICT_ERR_PARAM;
  uint32_t start = 0;
  uint32_t end = 0;
  int32_t blockLength = 0;
  if (LocateBlock(word, &start, &blockLength, &end) != DICT_OK)
    return DICT_ERR_NOTFOUND;
  if (!BlockFits(blockLength)) return DICT_ERR_NOTFOUND;
  const uint16_t result = UseBlock(m_LocatedRecord, start, blockLength);
  if (result != DICT_OK) return result;
  const uint16_t found = FindHeadWord(word, blockLength, buffer, length);
  m_pSharedView = nullptr;
  m_FoundEntry.blockStart = start;
  m_FoundEntry.blockLength = blockLength;
  return found;
}

bool CDictEngine::ScanBlock(const char* word, int32_t blockLength,
                            bool withoutTrailingBlanks, BlockEntry* found,
                            int32_t* matchedLength) {
  // A shared block comes with its index, which answers as the walk below
  // does; a block of the buffer that is scanned again and again gets one.
  if (m_pSharedView != nullptr) {
    if (blockLength == m_pSharedView->length)
      return m_pSharedView->index.Scan(word, withoutTrailingBlanks, found,
                                       matchedLength);
  } else if (m_LoadedBlock.valid && blockLength == m_LoadedBlock.length) {
    if (!m_BlockIndex.built() && blockLength >= kIndexedBlockBytes &&
        ++m_LoadedBlock.scans >= kScansBeforeIndex)
      m_BlockIndex.Build(m_pBlockBuffer, blockLength);
    if (m_BlockIndex.built())
      return m_BlockIndex.Scan(word, withoutTrailingBlanks, found,
                               matchedLength);
  }
  // The rounds, for the word's first n bytes with n from its length down
  // (past the longest head word, and past 4 where the key stays the same,
  // nothing new is found), are answered by one walk: each entry is judged
  // for the last round (the largest n) in which each pass would take it.
  // The scan takes the entry of the largest such round; in it the first
  // pass comes before the second, and each takes its first entry.
  // Pass 1 takes an entry in round n when its key is not that of the
  // word's first n bytes, or when it is those n bytes exactly. Pass 2
  // takes it in round n when it has n bytes or more and its first n,
  // folded, are not less than the word's: true for every n up to the first
  // folded difference, and beyond it (as far as both reach) when the
  // entry's byte there is the greater one.
  const unsigned char* block = ScannedBlock();
  const auto* w = reinterpret_cast<const unsigned char*>(word);
  const int32_t length = LengthOf(word);
  // The key of the word's first n bytes is the same for every n of 4 or
  // more; those of fewer are made when they could matter.
  const WordKey key4 = MakeWordKey(word, 4);
  int32_t bestRound = -1;
  bool bestInFirstPass = false;
  // A key sees no more than a head word's first four bytes: the key of the
  // entry before holds for a head word that begins with the same four.
  uint32_t lastPrefix = 0;
  WordKey lastKey = {};
  bool haveLastKey = false;
  BlockEntry e;
  for (int32_t pos = 0; NextBlockEntry(block, blockLength, &pos, &e);) {
    const int32_t t = withoutTrailingBlanks
                          ? LengthWithoutTrailingBlanks(e.headWord, e.hl)
                          : e.hl;
    uint32_t prefix = 0;
    if (t >= 4) std::memcpy(&prefix, e.headWord, sizeof(prefix));
    if (t < 4 || !haveLastKey || prefix != lastPrefix) {
      lastKey = MakeWordKey(reinterpret_cast<const char*>(e.headWord),
                            static_cast<size_t>(t));
      lastPrefix = prefix;
      haveLastKey = t >= 4;
    }
    const WordKey key = lastKey;
    // Only what could still win is worked out: a round above the best
    // so far, or the same round in the first pass where the best is the
    // second's.
    const auto couldWin = [&](int32_t round) {
      return round > bestRound || (round == bestRound && !bestInFirstPass);
    };
    const auto isPrefix = [&](int32_t n) {
      return n <= length && std::memcmp(e.headWord, w, static_cast<size_t>(n)) == 0;
    };
    int32_t first = -1;
    if (length >= 4) {
      if (!(key == key4))
        first = length;
      else if (t >= 4 && couldWin(t) && isPrefix(t))
        first = t;
    }
    // How far the entry and the word agree, folded.
    const int32_t reach = std::min<int32_t>(e.hl, length);
    int32_t second = -1;
    if (reach > std::max(bestRound, first)) {
      int32_t same = CommonPrefix(e.headWord, w, reach);
      while (same < reach &&
             FoldAsciiCase(e.headWord[same]) == FoldAsciiCase(w[same]))
        ++same;
      second = same == reach ||
                       FoldAsciiCase(e.headWord[same]) > FoldAsciiCase(w[same])
                   ? reach
                   : same;
    }
    // The rounds below 4, each with a key of its own, matter only when
    // they could win.
    const int32_t below4 = std::min<int32_t>(length, 3);
    if (first < 0 && below4 >= std::max(bestRound, second)) {
      for (int32_t n = below4; n >= 0; --n) {
        if (!(key == MakeWordKey(word, static_cast<size_t>(n))) ||
            (t == n && isPrefix(n))) {
          first = n;
          break;
        }
      }
    }
    if (first > bestRound ||
        (first >= 0 && first == bestRound && !bestInFirstPass)) {
      *found = e;
      *matchedLength = t;
      bestRound = first;
      bestInFirstPass = true;
    }
    if (second > bestRound) {
      *found = e;
      *matchedLength = e.hl;
      bestRound = second;
      bestInFirstPass = false;
    }
    // Nothing comes before the first pass of the first round.
    if (bestInFirstPass && bestRound == length) break;
  }
  return bestRound >= 0;
}

uint16_t CDictEngine::FindHeadWord(const char* query, int32_t blockLength,
                                   char* buffer, int32_t* length) {
  if (query == nullptr) return DICT_ERR_PARAM;
  if (m_pBlockBuffer == nullptr) return DICT_ERR_PARAM;
  // The block must lie within the block buffer.
  if (!BlockFits(blockLength)) return DICT_ERR_NOTFOUND;
  BlockEntry e;
  int32_t t = 0;
  m_FoundEntry = FoundEntry();
  // The head word as stored, less the blanks at its end where the first
  // pass found it so.
  if (!ScanBlock(query, blockLength, true, &e, &t)) return DICT_ERR_NOTFOUND;
  // Kept for the look-up that goes on in the same block (see FindRecords):
  // an entry taken whole that has the query's key.
  const bool known = m_pSharedView != nullptr
                         ? blockLength == m_pSharedView->length
                         : m_LoadedBlock.valid && blockLength == m_LoadedBlock.length;
  if (known && t == e.hl &&
      MakeWordKey(reinterpret_cast<const char*>(e.headWord), e.hl) ==
          MakeWordKey(query, std::strlen(query))) {
    m_FoundEntry.valid = true;
    m_FoundEntry.offset = static_cast<uint32_t>(e.headWord - ScannedBlock());
    m_FoundEntry.hl = e.hl;
    m_FoundEntry.contentLess1 = e.contentLess1;
  }
  // The fill call's *length is the buffer's capacity.
  if (buffer != nullptr) {
    if (t + 1 > *length) return DICT_ERR_NOTFOUND;
    std::memcpy(buffer, e.headWord, static_cast<size_t>(t));
    buffer[t] = '\0';
  }
  *length = t + 1;
  return DICT_OK;
}

int32_t CDictEngine::KeysMatch(const char* a, int32_t aLength, const char* b,
                               int32_t bLength) {
  if (a == nullptr || b == nullptr) return 0;
  const WordKey ka = MakeWordKey(a, aLength > 0 ? aLength : 0);
  const WordKey kb = MakeWordKey(b, bLength > 0 ? bLength : 0);
  return ka == kb ? 1 : 0;
}

uint16_t CDictEngine::FindEntry(const char* headWord, unsigned char* buffer,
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

int32_t CDictEngine::BuildResultRecords(const unsigned char* headWord,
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

int32_t CDictEngine::ReadExtendedText(unsigned char c, uint16_t linkOffset,
                                      int32_t expected, unsigned char* dest) {
  if (!IsAsciiLetter(c)) return -1;
  if (expected > static_cast<int32_t>(DICT_EXTENDED_WINDOW)) return -1;
  // A dictionary without letter sections has nothing for a link to point
  // into.
  if (m_Header[DICT_HDR_KIND] != DICT_KIND_LETTER_SECTIONS) return -1;

  unsigned char window[DICT_EXTENDED_WINDOW] = {};
  CF_ReadFile(m_hBody, window,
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
