/*
 * Checks a whole dictionary file held in memory against its format, and never stops at the first
 * fault. Checker::Run reads the preamble and header, then the index tables and the layout derived
 * from them. Only if both reads succeed does it go on to the letter sections and then to every
 * bucket, walking each sub-index record, the block it points to and the entries inside that block.
 * Problems are counted, and the first ones are kept together with the place where they were found;
 * head-word problems go into a list of their own. Figures gathered along the way fill
 * result_.figures, and the high-byte counts among them let GuessCodePage choose between code pages
 * 936 and 1252.
 */
#include "reader/dict_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "format/format.h"
#include "format/format_decode.h"

namespace lexora {

namespace {

namespace rule = check_rule;

// CheckDictionary lowers the caller's maxListed to this, so even a very large request keeps at
// most this many problems in each list.
constexpr size_t kMaxListedProblems = 10000;

std::string Num(uint64_t v) { return std::to_string(v); }

std::string Quote(const std::string& bytes) {
  return "'" + EscapeBytes(bytes) + "'";
}

// The four bytes of a key as a string, blanks included, for messages and for largestBlockKey.
std::string KeyText(const WordKey& key) {
  return std::string(reinterpret_cast<const char*>(key.c), 4);
}

// The two letters that make up a bucket's name: bucket 0 is "aa", and bucket 27 gives 27 / 26 = 1
// and 27 % 26 = 1, which is "bb".
std::string BucketName(int bucket) {
  std::string s = "..";
  s[0] = static_cast<char>('a' + bucket / 26);
  s[1] = static_cast<char>('a' + bucket % 26);
  return s;
}

// Key characters of a sub-index record may only be lowercase letters or a blank.
bool IsKeyChar(unsigned char c) { return c == ' ' || (c >= 'a' && c <= 'z'); }

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Byte-wise order with A-Z taken as a-z; a prefix sorts first.
int CompareFolded(const unsigned char* a, size_t an, const unsigned char* b,
                  size_t bn) {
  // "Apple" against "apples" folds equal over the first five bytes, and the shorter one then sorts
  // first, so the result is -1.
  size_t n = an < bn ? an : bn;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = FoldAsciiCase(a[i]);
    unsigned char y = FoldAsciiCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (an == bn) return 0;
  return an < bn ? -1 : 1;
}

class Checker {
 public:
  // Keeps a pointer into file and a reference to reach, so both must outlive the Checker.
  Checker(const std::string& file, size_t maxListed,
          const HeadWordReach& reach)
      : file_(reinterpret_cast<const unsigned char*>(file.data())),
        fileSize_(file.size()),
        maxListed_(maxListed),
        reach_(reach) {}

  CheckResult Run();

 private:
  // Records a problem. Only the first maxListed_ are put into words and
  // kept; a file damaged everywhere is counted, not listed.
  template <class MakeMessage>
  void Report(const char* r, const CheckPlace& place, MakeMessage make) {
    // Every problem is counted, but make() runs only for listed ones, so the messages for
    // thousands of extra problems are never built.
    ++result_.problemCount;
    if (result_.problems.size() < maxListed_)
      result_.problems.push_back({r, place, std::string(make())});
  }
  template <class MakeMessage>
  void ReportHeadWord(const char* r, const CheckPlace& place,
                      MakeMessage make) {
    // Head-word problems (duplicates, unreachable words) are counted and capped apart from the
    // structural problems.
    ++result_.headWordProblemCount;
    if (result_.headWordProblems.size() < maxListed_)
      result_.headWordProblems.push_back({r, place, std::string(make())});
  }
  template <class MakeMessage>
  void Report(const char* r, MakeMessage make) {
    Report(r, CheckPlace(), make);
  }

  // The body bytes [offset, offset + length), or null when any of them
  // lies past the end of the file.
  const unsigned char* Body(uint64_t offset, uint64_t length) const {
    // offset is tested first so that bodyLength_ - offset cannot wrap. With a 100-byte body,
    // offset 90 and length 20, 20 > 10 gives null. A zero length at offset == bodyLength_ still
    // yields a non-null pointer at the end.
    if (offset > bodyLength_ || length > bodyLength_ - offset) return nullptr;
    return body_ + offset;
  }

  bool ReadHeader();
  bool ReadTables();
  void CheckLetterSections();
  void CheckBucket(int bucket);
  void CheckBlock(const CheckPlace& blockPlace, const WordKey& key,
                  const unsigned char* block, uint64_t length);
  void CheckLink(const CheckPlace& place, const unsigned char* head,
                 size_t headLength, uint16_t offset);
  void CountHighBytes(const unsigned char* p, size_t n);

  const unsigned char* file_;
  uint64_t fileSize_;
  // Points at the header, after any preamble; it stays null until ReadHeader gets that far.
  const unsigned char* header_ = nullptr;
  const unsigned char* body_ = nullptr;
  uint64_t bodyLength_ = 0;
  // Body offset of the bucket table; when it is nonzero, the letter-size table fills the bytes
  // before it.
  uint64_t tableStart_ = 0;
  uint64_t subIndexStart_ = 0;
  // Cumulative sub-index record numbers: bucket b owns records [bucketTable_[b], bucketTable_[b +
  // 1]).
  uint16_t bucketTable_[DICT_BUCKET_TABLE_ENTRIES] = {};
  uint32_t bucketSizes_[DICT_BUCKET_TABLE_ENTRIES] = {};
  // Body offset of each bucket's data, taken from the decoded layout; the entry after the last
  // bucket marks where the bucket data ends.
  uint64_t bucketOffsets_[DICT_BUCKET_TABLE_ENTRIES] = {};
  // Stay zero when there is no letter table, and CheckLink then finds every LinkOffset out of
  // range.
  uint16_t letterSizes_[DICT_LETTERS] = {};
  uint64_t letterOffsets_[DICT_LETTERS] = {};
  // Whether the whole region between the sub-index and the first bucket's data lies inside the
  // body; letter bytes are read only when it does.
  bool lettersInBody_ = false;
  const size_t maxListed_;
  const HeadWordReach& reach_;
  CheckResult result_;
};

bool Checker::ReadHeader() {
  DictFigures& fig = result_.figures;
  fig.fileSize = fileSize_;
  uint64_t base = 0;
  // A file counts as having a preamble only when its first four bytes are the magic; anything else
  // is read as a header at offset 0.
  if (fileSize_ >= 4 && DecodeFixed32(file_) == DICT_PREAMBLE_MAGIC) {
    if (fileSize_ < DICT_PREAMBLE_SIZE) {
      Report(rule::kFileSize, [&] {
        return std::string("the file begins with \"EDAT\" but is " +
                           Num(fileSize_) +
                           " bytes long, too short for the 296-byte preamble");
      });
      return false;
    }
    fig.preamble = true;
    fig.preambleRecords = DecodeFixed16(file_ + DICT_PREAMBLE_COUNT_OFFSET);
    // The preamble's record count comes from the file, so with 2 records the header starts at the
    // preamble size plus two record sizes. The product is taken in 64 bits so that base +
    // DICT_HEADER_SIZE is compared without wrapping.
    base = DICT_PREAMBLE_SIZE +
           uint64_t{DICT_PREAMBLE_RECORD_SIZE} * fig.preambleRecords;
  }
  fig.base = base;
  if (fileSize_ < base + DICT_HEADER_SIZE) {
    // This tells a preamble whose records alone overrun the file apart from a file that only lacks
    // room for the header.
    if (fig.preamble && fileSize_ < base) {
      Report(rule::kPreamble, [&] {
        return std::string(
            "the preamble announces " + Num(fig.preambleRecords) +
            " records of 262 bytes, which run past the end of the file (" +
            Num(fileSize_) + " bytes)");
      });
    } else {
      Report(rule::kFileSize, [&] {
        return std::string(
            "the file is " + Num(fileSize_) +
            " bytes long, too short for the 176-byte header at file "
            "offset " +
            Num(base));
      });
    }
    return false;
  }
  header_ = file_ + base;
  result_.headerRead = true;
  fig.bodyOffset = DecodeFixed16(header_ + DICT_HDR_BODY_OFFSET);
  fig.bucketCount = DecodeFixed16(header_ + DICT_HDR_BUCKET_COUNT);
  fig.kind = header_[DICT_HDR_KIND];
  fig.subIndexRecordSize = header_[DICT_HDR_SUBINDEX_REC_SIZE];
  fig.subIndexRecordCount = DecodeFixed16(header_ + DICT_HDR_SUBINDEX_COUNT);
  // The writer's code page is believed only when the writer tag is present; otherwise it keeps its
  // initial value.
  if (std::memcmp(header_ + DICT_HDR_WRITER_TAG, DICT_WRITER_TAG, 4) == 0)
    fig.writerCodePage = DecodeFixed16(header_ + DICT_HDR_WRITER_CODEPAGE);

  // Reported but not fatal: BodyOffset is counted from the header's start, and reading can still
  // go on.
  if (fig.bodyOffset < DICT_HEADER_SIZE) {
    Report(rule::kBodyOffset, [&] {
      return std::string("BodyOffset is " + Num(fig.bodyOffset) +
                         ", which puts the body inside the 176-byte header");
    });
  }
  uint64_t bodyStart = base + fig.bodyOffset;
  // Fatal, because no body pointer can be formed past the end of the file.
  if (bodyStart > fileSize_) {
    Report(rule::kBodyOffset, [&] {
      return std::string("BodyOffset " + Num(fig.bodyOffset) +
                         " puts the body at file offset " + Num(bodyStart) +
                         ", past the end of the file (" + Num(fileSize_) +
                         " bytes)");
    });
    return false;
  }
  body_ = file_ + bodyStart;
  bodyLength_ = fileSize_ - bodyStart;
  fig.bodyLength = bodyLength_;
  // BucketCount and SubIndexRecordSize that differ are only reported; the tables are read with the
  // format's fixed sizes all the same.
  if (fig.bucketCount != DICT_BUCKET_TABLE_ENTRIES) {
    Report(rule::kBucketCount, [&] {
      return std::string("BucketCount is " + Num(fig.bucketCount) +
                         ", not 677");
    });
  }
  if (fig.subIndexRecordSize != DICT_SUBINDEX_RECORD_SIZE) {
    Report(rule::kRecordSize, [&] {
      return std::string("SubIndexRecordSize is " +
                         Num(fig.subIndexRecordSize) + ", not 6");
    });
  }
  return true;
}

bool Checker::ReadTables() {
  const DictFigures& fig = result_.figures;
  // The letter-size table, when present, sits at the start of the body, and the bucket table and
  // then the bucket-size table follow it at tableStart_.
  tableStart_ = engine::BodyTablesStart(header_);
  subIndexStart_ = tableStart_ + DICT_SUBINDEX_AFTER_TABLES;
  const unsigned char* tables = Body(0, subIndexStart_);
  // Without the whole of these tables nothing further can be placed, so this is the last fatal
  // case. Every later read goes through Body() and is skipped when it falls outside.
  if (tables == nullptr) {
    Report(rule::kBodySize, [&] {
      return std::string("the body is " + Num(bodyLength_) +
                         " bytes long, too short for "
                         "its index tables (" +
                         Num(subIndexStart_) + " bytes)");
    });
    return false;
  }
  if (tableStart_ != 0) {
    for (int i = 0; i < DICT_LETTERS; ++i)
      letterSizes_[i] = DecodeFixed16(tables + DICT_FIXED16_SIZE * i);
  }
  const unsigned char* bt = tables + tableStart_;
  const unsigned char* bs = bt + DICT_BUCKET_TABLE_BYTES;
  for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i) {
    bucketTable_[i] = DecodeFixed16(bt + DICT_FIXED16_SIZE * i);
    bucketSizes_[i] = DecodeFixed32(bs + DICT_FIXED32_SIZE * i);
  }
  // The parts after the sub-index follow one another as a reader places
  // them: from the header's record size and count and the size tables.
  engine::BodyLayout layout;
  engine::DecodeBodyLayout(header_, tables, bs, &layout);

  // Entry 0 must be 0; otherwise the records before it are owned by no bucket.
  if (bucketTable_[0] != 0) {
    Report(rule::kBucketTable, [&] {
      return std::string("BucketTable entry 0 is " + Num(bucketTable_[0]) +
                         ", so sub-index records 0 to " +
                         Num(bucketTable_[0] - 1) + " belong to no bucket");
    });
  }
  for (int i = 0; i < DICT_BUCKETS; ++i) {
    if (bucketTable_[i + 1] < bucketTable_[i]) {
      CheckPlace place;
      place.bucket = i;
      Report(rule::kBucketTable, place, [&] {
        return std::string("BucketTable entry " + Num(i + 1) + " (" +
                           Num(bucketTable_[i + 1]) + ") is below entry " +
                           Num(i) + " (" + Num(bucketTable_[i]) +
                           "): entries must not decrease");
      });
    }
  }
  // The entry after the last bucket counts all records, so it must equal the header's count.
  if (bucketTable_[DICT_BUCKETS] != fig.subIndexRecordCount) {
    Report(rule::kRecordCount, [&] {
      return std::string("SubIndexRecordCount is " +
                         Num(fig.subIndexRecordCount) +
                         ", but the last BucketTable entry is " +
                         Num(bucketTable_[DICT_BUCKETS]));
    });
  }

  const uint64_t subIndexLength = layout.subIndexSize;
  if (Body(subIndexStart_, subIndexLength) == nullptr) {
    Report(rule::kBodySize, [&] {
      return std::string("the sub-index (" + Num(fig.subIndexRecordCount + 1) +
                         " records) runs past the end of the body (" +
                         Num(bodyLength_) + " bytes)");
    });
  }
  const uint64_t lettersStart = subIndexStart_ + subIndexLength;
  const uint64_t dataStart = layout.bucketData[0];
  if (tableStart_ != 0) {
    for (int i = 0; i < DICT_LETTERS; ++i)
      letterOffsets_[i] = layout.letterSection[i];
    // The letter sections fill the gap between the end of the sub-index and the start of the first
    // bucket's data.
    const uint64_t letters = dataStart - lettersStart;
    result_.figures.letterSectionBytes = static_cast<uint32_t>(letters);
    lettersInBody_ = Body(lettersStart, letters) != nullptr;
    if (!lettersInBody_) {
      Report(rule::kBodySize, [&] {
        return std::string("the letter sections (" + Num(letters) +
                           " bytes) run past the end of the body (" +
                           Num(bodyLength_) + " bytes)");
      });
    }
  }
  for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i)
    bucketOffsets_[i] = layout.bucketData[i];
  // g is where the last bucket's data ends, as the layout places it; past the body end it means at
  // least one bucket's blocks cannot all be read.
  const uint64_t g = bucketOffsets_[DICT_BUCKETS];
  result_.figures.bucketDataLength = g - dataStart;
  if (g > bodyLength_) {
    Report(rule::kBodySize, [&] {
      return std::string("the bucket data should end at body offset " + Num(g) +
                         ", past the end of the body (" + Num(bodyLength_) +
                         " bytes)");
    });
  }
  return true;
}

void Checker::CheckLetterSections() {
  // Nothing to check without a letter table, and nothing readable when the sections overrun the
  // body (already reported).
  if (tableStart_ == 0 || !lettersInBody_) return;
  for (int i = 0; i < DICT_LETTERS; ++i) {
    // Empty sections are skipped, which also keeps s[size - 1] from reading before the section.
    if (letterSizes_[i] == 0) continue;
    const unsigned char* s = Body(letterOffsets_[i], letterSizes_[i]);
    CountHighBytes(s, letterSizes_[i]);
    // Each extended text ends with a NUL, so the section's last byte must be one; CheckLink relies
    // on the same rule.
    if (s[letterSizes_[i] - 1] != 0) {
      CheckPlace place;
      place.letter = i;
      Report(rule::kLetterSection, place, [&] {
        return std::string(std::string("the letter section of '") +
                           static_cast<char>('a' + i) +
                           "' does not end with a NUL");
      });
    }
  }
}

void Checker::CountHighBytes(const unsigned char* p, size_t n) {
  DictFigures& fig = result_.figures;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = p[i];
    if (c < 0x80) continue;
    // Bytes C4 E3 41 E9 give highBytes 3 and highBytesInPairs 2: C4 E3 form a pair and are both
    // counted at once, 41 is ASCII, and E9 has no partner after it.
    ++fig.highBytes;
    // Chinese text of code page 936 is mostly pairs of bytes 0xA1..0xFE;
    // single-byte text rarely puts two such bytes side by side.
    if (c >= 0xA1 && c <= 0xFE && i + 1 < n && p[i + 1] >= 0xA1 &&
        p[i + 1] <= 0xFE) {
      ++fig.highBytes;
      fig.highBytesInPairs += 2;
      ++i;
    }
  }
}

void Checker::CheckBucket(int bucket) {
  DictFigures& fig = result_.figures;
  // The difference is taken signed, so a decreasing table (reported by ReadTables) gives n <= 0
  // and the bucket is treated as empty instead of huge.
  int32_t n = static_cast<int32_t>(bucketTable_[bucket + 1]) -
              static_cast<int32_t>(bucketTable_[bucket]);
  uint64_t dataStart = bucketOffsets_[bucket];
  uint64_t dataSize = bucketSizes_[bucket];
  CheckPlace bucketPlace;
  bucketPlace.bucket = bucket;
  if (n <= 0) {
    if (dataSize != 0) {
      Report(rule::kBucketData, bucketPlace, [&] {
        return std::string("the bucket has no sub-index records but " +
                           Num(dataSize) +
                           " bytes of data that no block holds");
      });
    }
    return;
  }
  // Only buckets that own at least one record are counted here.
  ++fig.nonEmptyBuckets;
  uint64_t first = bucketTable_[bucket];
  const unsigned char* records =
      Body(subIndexStart_ + DICT_SUBINDEX_RECORD_SIZE * first,
           DICT_SUBINDEX_RECORD_SIZE * uint64_t(n));
  if (records == nullptr) {
    Report(rule::kBodySize, bucketPlace, [&] {
      return std::string("the bucket's sub-index records " + Num(first) +
                         " to " + Num(first + n - 1) +
                         " lie past the end of the body");
    });
    return;
  }
  bool dataInBody = Body(dataStart, dataSize) != nullptr;
  unsigned prevPair = 0;
  engine::SubIndexRecord rec;
  // Walks the bucket's n records in turn, k counting from 0 within the bucket while place.record
  // holds the file-wide number first + k.
  for (int32_t k = 0; engine::DecodeSubIndexRecord(records, n, k, &rec); ++k) {
    CheckPlace place = bucketPlace;
    place.record = static_cast<long>(first + k);
    place.recordInBucket = k;
    unsigned char c3 = rec.keyChar3;
    unsigned char c4 = rec.keyChar4;
    bool keyOk = IsKeyChar(c3) && IsKeyChar(c4);
    if (!keyOk) {
      Report(rule::kKeyChar, place, [&] {
        return std::string("the key characters " +
                           Quote(std::string(1, char(c3))) + ", " +
                           Quote(std::string(1, char(c4))) +
                           " are not letters a to z or blanks");
      });
    }
    // Records must rise strictly by (third, fourth) key character. A repeated pair can never be
    // reached, since a lookup stops at the first one.
    unsigned pair = (unsigned(c3) << 8) | c4;
    if (k > 0 && pair == prevPair) {
      Report(rule::kRecordOrder, place, [&] {
        return std::string("a second record for the key pair " +
                           Quote(std::string{char(c3), char(c4)}) +
                           "; a lookup only ever reaches the first");
      });
    } else if (k > 0 && pair < prevPair) {
      Report(rule::kRecordOrder, place, [&] {
        return std::string(
            "the key pair " + Quote(std::string{char(c3), char(c4)}) +
            " comes after " +
            Quote(std::string{char(prevPair >> 8), char(prevPair & 0x7F)}) +
            " but sorts before it");
      });
    }
    prevPair = pair;

    engine::BlockRange range;
    engine::DecodeBlockRange(records, n, k, bucketSizes_[bucket], &range);
    uint64_t start = range.begin;
    uint64_t end = range.end;
    // Blocks tile the bucket's data from offset 0, so a first block that starts later leaves bytes
    // no block owns.
    if (k == 0 && start != 0) {
      Report(rule::kBucketData, place, [&] {
        return std::string("the bucket's first block starts at offset " +
                           Num(start) +
                           "; the bytes before it belong to no block");
      });
    }
    // Start, end and ordering are tested in this order, and the first failure skips the block, so
    // each bad block gets exactly one bounds message.
    if (start > dataSize) {
      Report(rule::kBlockBounds, place, [&] {
        return std::string("the block starts at offset " + Num(start) +
                           ", past the end of its bucket's data (" +
                           Num(dataSize) + " bytes)");
      });
      continue;
    }
    if (end > dataSize) {
      Report(rule::kBlockBounds, place, [&] {
        return std::string("the block ends at offset " + Num(end) +
                           ", past the end of its bucket's data (" +
                           Num(dataSize) + " bytes)");
      });
      continue;
    }
    if (end <= start) {
      Report(rule::kBlockBounds, place, [&] {
        return std::string(
            end == start ? std::string("the block is empty (0 bytes)")
                         : "the block ends at offset " + Num(end) +
                               ", before its start at offset " + Num(start));
      });
      continue;
    }
    uint64_t length = end - start;
    ++fig.blocks;
    // A block's key is the bucket's two letters followed by the record's two characters: bucket 27
    // with 'a' and ' ' gives "bba ".
    WordKey key = {{static_cast<unsigned char>('a' + bucket / 26),
                    static_cast<unsigned char>('a' + bucket % 26), c3, c4}};
    if (length > fig.largestBlock) {
      // The length is clamped to fit the 32-bit figure, and the block's key is remembered
      // alongside it.
      fig.largestBlock =
          static_cast<uint32_t>(length > UINT32_MAX ? UINT32_MAX : length);
      fig.largestBlockKey = KeyText(key);
    }
    if (length > DICT_MAX_BLOCK) {
      Report(rule::kBlockBounds, place, [&] {
        return std::string("the block is " + Num(length) +
                           " bytes long; a reader takes at most 131071");
      });
    }
    // Entries are decoded only when the bucket's whole data is in the body and the key is valid,
    // so each entry key can be compared with a sound block key.
    if (!dataInBody || !keyOk) continue;  // reported above
    CheckBlock(place, key, Body(dataStart + start, length), length);
  }
}

void Checker::CheckBlock(const CheckPlace& blockPlace, const WordKey& key,
                         const unsigned char* block, uint64_t length) {
  DictFigures& fig = result_.figures;
  size_t pos = 0;
  long index = 0;
  const unsigned char* prevHead = nullptr;
  size_t prevLength = 0;
  // The entries since the last one whose head word differed but for case:
  // a head word stored twice lies among them.
  struct Seen {
    std::string_view word;
    long entry;
  };
  std::vector<Seen> sameFolded;
  // DecodeEntry advances pos past each entry, so index numbers the entries from 0 within the
  // block.
  for (; pos < length; ++index) {
    CheckPlace place = blockPlace;
    place.blockOffset = static_cast<long>(pos);
    place.entry = index;
    engine::EntryRecord entry;
    const engine::EntryDamage damage =
        engine::DecodeEntry(block, length, &pos, &entry);
    // These three kinds of damage leave the next entry's start unknown, so the rest of the block
    // is abandoned.
    switch (damage) {
      case engine::EntryDamage::kLengthZero:
        Report(rule::kEntryLength, place, [&] {
          return std::string(
              "the length byte is 0; the rest of the block cannot be read");
        });
        return;
      case engine::EntryDamage::kLengthCut:
        Report(rule::kEntryLength, place, [&] {
          return std::string(
              "the two-byte length prefix is cut off by the end of the block");
        });
        return;
      case engine::EntryDamage::kPastBlock:
        Report(rule::kEntryLength, place, [&] {
          return std::string("the entry's " + Num(entry.contentSize) +
                             " bytes of content run " +
                             Num(entry.end() - length) +
                             " bytes past the end of the block");
        });
        return;
      default:
        break;
    }
    ++fig.entries;
    size_t hl = entry.headWordSize;
    // The entry's extent is still known, so checking moves on to the next entry. Clearing prevHead
    // restarts the order and duplicate checks there.
    if (damage == engine::EntryDamage::kHeadWordPastContent) {
      Report(rule::kHeadWordLength, place, [&] {
        return std::string("the head-word length " + Num(hl) +
                           " is more than the " + Num(entry.contentSize - 1) +
                           " bytes the content leaves for it");
      });
      prevHead = nullptr;
      continue;
    }
    const unsigned char* head = entry.headWord;
    place.headWord.assign(reinterpret_cast<const char*>(head), hl);
    CountHighBytes(head, hl);
    // A NUL inside the head word is reported, but the word is still checked with its full stored
    // length.
    if (const void* nul = std::memchr(head, 0, hl)) {
      Report(rule::kHeadWordNul, place, [&] {
        return std::string(
            "the head word holds a NUL at byte " +
            Num(static_cast<const unsigned char*>(nul) - head) +
            "; it is read only up to there, so it answers for a shorter "
            "word");
      });
    }

    // Each entry must carry the key of the block it is stored in; otherwise a lookup for its word
    // goes to a different block.
    WordKey own = MakeWordKey(reinterpret_cast<const char*>(head), hl);
    if (!(own == key)) {
      Report(rule::kEntryKey, place, [&] {
        return std::string("the head word has the key " + Quote(KeyText(own)) +
                           ", but its block holds the key " +
                           Quote(KeyText(key)));
      });
    }
    // Folded order may repeat a word ("Polish" then "polish") but may never go back.
    if (prevHead != nullptr &&
        CompareFolded(head, hl, prevHead, prevLength) < 0) {
      Report(rule::kEntryOrder, place, [&] {
        return std::string(
            "the head word comes after " +
            Quote(std::string(reinterpret_cast<const char*>(prevHead),
                              prevLength)) +
            " but sorts before it");
      });
    }
    // The view points into the block's bytes, which stay valid for the whole call.
    const std::string_view word(reinterpret_cast<const char*>(head), hl);
    // sameFolded holds the current run of entries whose head words fold equal. An exact byte match
    // inside the run is a stored duplicate: "US", "us", "US" flags the third entry as a copy of
    // entry 0.
    if (prevHead == nullptr ||
        CompareFolded(head, hl, prevHead, prevLength) != 0)
      sameFolded.clear();
    for (const Seen& earlier : sameFolded) {
      if (earlier.word != word) continue;
      ReportHeadWord(rule::kDuplicateHeadWord, place, [&] {
        return std::string("the head word is stored again (first as entry " +
                           Num(earlier.entry) +
                           " of the block); a look-up only ever finds the "
                           "first");
      });
      break;
    }
    sameFolded.push_back({word, index});
    prevHead = head;
    prevLength = hl;
    // reach_ is optional. When one is given, a non-empty reason it returns means no lookup can
    // find this word.
    if (reach_) {
      const std::string why = reach_(place.headWord);
      if (!why.empty())
        ReportHeadWord(rule::kUnreachableHeadWord, place, [&] {
          return "no look-up can find this head word: " + why;
        });
    }

    const engine::EntryBody& body = entry.body;
    // A link marker with no room left for its offset is reported, and the entry is not counted as
    // linked.
    if (damage == engine::EntryDamage::kLinkWithoutOffset) {
      Report(rule::kLink, place, [&] {
        return std::string(
            "the body begins with a link marker but has no room for its "
            "LinkOffset");
      });
    } else if (body.linked) {
      ++fig.linkedEntries;
      CheckLink(place, head, hl, body.linkOffset);
    }
    CountHighBytes(body.text, body.textSize);
  }
}

void Checker::CheckLink(const CheckPlace& place, const unsigned char* head,
                        size_t headLength, uint16_t offset) {
  // Only files of the letter-section kind have sections that a link can lead into.
  if (result_.figures.kind != DICT_KIND_LETTER_SECTIONS) {
    Report(rule::kLink, place, [&] {
      return std::string("the entry is linked, but a file of kind " +
                         Num(result_.figures.kind) +
                         " has no letter sections to link into");
    });
    return;
  }
  if (headLength == 0 || !IsAsciiLetter(head[0])) {
    Report(rule::kLink, place, [&] {
      return std::string(
          "the entry is linked, but its head word does not begin with a "
          "letter A to Z, so it has no letter section");
    });
    return;
  }
  // The section follows the folded first letter of the head word: "Zebra" goes to 'z' - 'a' = 25.
  int letter = FoldAsciiCase(head[0]) - 'a';
  uint16_t size = letterSizes_[letter];
  if (offset >= size) {
    Report(rule::kLink, place, [&] {
      return std::string("LinkOffset " + Num(offset) +
                         " lies outside the letter section of '" +
                         static_cast<char>('a' + letter) + "' (" + Num(size) +
                         " bytes)");
    });
    return;
  }
  // Range was checked against the section size above, but reading bytes needs the sections to be
  // inside the body.
  if (!lettersInBody_) return;  // reported once for the whole file
  // Each link leads to the start of a text: a text that began inside
  // another could not be stored on its own again.
  const unsigned char* before =
      offset > 0 ? Body(letterOffsets_[letter] + offset - 1, 1) : nullptr;
  // Offset 0 always starts a text; any other offset must follow a NUL.
  if (before != nullptr && *before != 0) {
    Report(rule::kLink, place, [&] {
      return std::string("LinkOffset " + Num(offset) +
                         " points into the middle of an extended text of the "
                         "letter section of '" +
                         static_cast<char>('a' + letter) +
                         "': the byte before it is not a NUL");
    });
    return;
  }
  const unsigned char* text =
      Body(letterOffsets_[letter] + offset, size - offset);
  size_t room = size - offset;
  // The search for the text's NUL is bounded by the window or by the rest of the section. With
  // size 100 and offset 90, room and window are both 10, and finding no NUL there means the text
  // ran to the section's end.
  size_t window = room < DICT_EXTENDED_WINDOW ? room : DICT_EXTENDED_WINDOW;
  const void* nul = std::memchr(text, 0, window);
  if (nul != nullptr) return;
  std::string where = "the extended text at LinkOffset " + Num(offset) +
                      " of the letter section of '" +
                      static_cast<char>('a' + letter) + "'";
  if (window == DICT_EXTENDED_WINDOW) {
    Report(rule::kExtendedText, place, [&] {
      return std::string(
          where +
          " has no NUL within 4096 bytes: it is longer than the 4095 "
          "bytes a reader takes");
    });
  } else {
    Report(rule::kExtendedText, place, [&] {
      return std::string(where +
                         " runs to the end of the section without a NUL");
    });
  }
}

CheckResult Checker::Run() {
  // ReadHeader must succeed before ReadTables, which needs header_. When either fails, the result
  // holds only what was found up to that point.
  if (!ReadHeader() || !ReadTables()) return std::move(result_);
  CheckLetterSections();
  // Letter sections are checked before buckets, so their problems are listed first.
  for (int bucket = 0; bucket < DICT_BUCKETS; ++bucket) CheckBucket(bucket);
  return std::move(result_);
}

}  // namespace

CheckResult CheckDictionary(const std::string& file, size_t maxListed,
                            const HeadWordReach& reach) {
  Checker checker(file, std::min(maxListed, kMaxListedProblems), reach);
  return checker.Run();
}

// Finds the header the way ReadHeader does but reports nothing; it returns 0 when the file is too
// short for a header or carries no writer tag.
unsigned TaggedCodePage(const std::string& file) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(file.data());
  uint64_t base = 0;
  // Unlike ReadHeader, a magic on a file shorter than the preamble is not taken as a preamble, and
  // the header is then looked for at offset 0.
  if (file.size() >= DICT_PREAMBLE_SIZE &&
      DecodeFixed32(p) == DICT_PREAMBLE_MAGIC)
    base = DICT_PREAMBLE_SIZE + uint64_t{DICT_PREAMBLE_RECORD_SIZE} *
                                    DecodeFixed16(p + DICT_PREAMBLE_COUNT_OFFSET);
  if (file.size() < base + DICT_HEADER_SIZE) return 0;
  const unsigned char* h = p + base;
  if (std::memcmp(h + DICT_HDR_WRITER_TAG, DICT_WRITER_TAG, 4) != 0) return 0;
  return DecodeFixed16(h + DICT_HDR_WRITER_CODEPAGE);
}

std::string EscapeBytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash is escaped as well, so the output never mixes up a literal backslash with an
    // escape: "a\b" becomes "a\x5Cb".
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string DescribePlace(
    const CheckPlace& place,
    const std::function<std::string(const std::string&)>& showWord) {
  // Only parts whose field is set (not negative) are joined with ", ". Bucket 27 and record 40,
  // the fourth in its bucket, read "bucket 'bb' (27), record 40 (3 in its bucket)", and a place
  // with nothing set reads "file".
  std::string s;
  auto add = [&s](const std::string& part) {
    if (!s.empty()) s += ", ";
    s += part;
  };
  if (place.letter >= 0)
    add(std::string("letter section '") +
        static_cast<char>('a' + place.letter) + "'");
  if (place.bucket >= 0)
    add("bucket '" + BucketName(place.bucket) + "' (" + Num(place.bucket) +
        ")");
  if (place.record >= 0)
    add("record " + Num(place.record) + " (" + Num(place.recordInBucket) +
        " in its bucket)");
  if (place.blockOffset >= 0) add("block offset " + Num(place.blockOffset));
  if (place.entry >= 0) {
    std::string e = "entry " + Num(place.entry);
    // showWord, when given, renders the head word; otherwise its bytes are escaped.
    if (!place.headWord.empty())
      e += " '" +
           (showWord ? showWord(place.headWord) : EscapeBytes(place.headWord)) +
           "'";
    add(e);
  }
  if (s.empty()) s = "file";
  return s;
}

unsigned GuessCodePage(const DictFigures& figures) {
  // 0 means there is nothing to guess from, since every counted byte is ASCII.
  if (figures.highBytes == 0) return 0;
  // 936 wins when at least nine tenths of the high bytes are in pairs. For 2 paired bytes out of
  // 3, 20 < 27, so the result is 1252.
  return figures.highBytesInPairs * 10 >= figures.highBytes * 9 ? 936 : 1252;
}

}  // namespace lexora
