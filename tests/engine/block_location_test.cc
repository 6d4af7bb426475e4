// Block location: from a word's key to its block, the fallbacks when the
// key has no record, and the bounds a damaged index cannot push it past.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "tests/engine/engine_test_util.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

using Probe = CDictEngineProbe;

struct Block {
  uint16_t code = 0;
  uint32_t start = 0;
  int32_t length = 0;
  uint32_t end = 0;
  bool operator==(const Block& o) const {
    return code == o.code && start == o.start && length == o.length &&
           end == o.end;
  }
};

std::ostream& operator<<(std::ostream& os, const Block& b) {
  return os << "{code " << b.code << ", " << b.start << "+" << b.length
            << " to " << b.end << "}";
}

Block Locate(CDictEngine& engine, const char* word) {
  Block b;
  b.start = 0xDEAD;
  b.length = -77;
  b.end = 0xBEEF;
  b.code = Probe::LocateBlock(engine, word, &b.start, &b.length, &b.end);
  return b;
}

// Head words that give bucket 'ab' the records ('c','a'), ('c','y'),
// ('d','a'), (blank, blank) and (blank, 'b'); bucket 'ac' stays empty.
std::vector<WriterEntry> IndexEntries() {
  return {Entry("abca", "1"), Entry("abcy", "2"), Entry("abda", "3"),
          Entry("ab", "4"),   Entry("ab-b", "5"), Entry("adze", "6"),
          Entry("a", "7"),    Entry("I", "8"),    Entry("x-ray", "9"),
          Entry("zzzz", "10")};
}

class BlockLocationTest : public ::testing::Test {
 protected:
  void OpenWith(const std::string& bytes) {
    path_ = dir_.File("d.dic");
    WriteBytes(path_, bytes);
    ASSERT_EQ(engine_.Open(path_.c_str()), DICT_OK);
  }
  std::string Written(const std::vector<WriterEntry>& entries) {
    std::string bytes;
    WriterError error;
    EXPECT_TRUE(WriteDictionary(entries, WriterOptions(), &bytes, &error));
    return bytes;
  }
  // The sub-index record number of the first record of a bucket.
  uint16_t FirstRecord(int bucket) {
    return Probe::BucketTable(engine_, bucket);
  }

  TempDir dir_;
  std::string path_;
  CDictEngine engine_;
};

TEST_F(BlockLocationTest, KeysAndBuckets) {
  struct Case {
    const char* word;
    int bucket;
  };
  const Case cases[] = {{"about", 1}, {"ABOUT", 1}, {"About", 1}, {"a", 0},
                        {"", 0},      {"I", 208},   {"x-ray", 598},
                        {"3D", 3},    {"Apple", 15}, {"ox", 387}};
  for (const Case& c : cases) EXPECT_EQ(BucketOf(c.word), c.bucket) << c.word;
  CDictEngine engine;
  auto keys = [&](const char* a, const char* b) {
    return Probe::KeysMatch(engine, a, static_cast<int32_t>(std::strlen(a)), b,
                            static_cast<int32_t>(std::strlen(b)));
  };
  EXPECT_EQ(keys("about", "ABOUT"), 1);
  EXPECT_EQ(keys("aboutzz", "abou"), 1);
  EXPECT_EQ(keys("ab", "ab  "), 1);
  EXPECT_EQ(keys("abc", "abd"), 0);
  EXPECT_EQ(keys("", "a"), 1);
  EXPECT_EQ(Probe::KeysMatch(engine, "abcd", 2, "abzz", 2), 1);  // lengths count
  EXPECT_EQ(Probe::KeysMatch(engine, "ab\0d", 4, "ab\0z", 4), 1);  // NUL ends
  EXPECT_EQ(Probe::KeysMatch(engine, nullptr, 0, "a", 1), 0);
  EXPECT_EQ(Probe::KeysMatch(engine, "a", 1, nullptr, 0), 0);
}

// Every word is expected in the block of another word that the writer put
// in its own block.
TEST_F(BlockLocationTest, KeyMatchOrderedChoiceAndNextBucket) {
  OpenWith(Written(IndexEntries()));
  struct Case {
    const char* word;
    const char* blockOf;
  };
  const Case cases[] = {
      {"ABCA", "abca"},      // key match, case folded
      {"abcaxyz", "abca"},   // only four bytes count
      {"abcz", "abda"},      // no match: first record with a later third char
      {"abcb", "abda"},      // not ('c','y'): the fourth char plays no part
      {"ab-c", "ab"},        // blank third: first blank record below 'c'
      {"ab-a", "ab"},        // blank is below every letter
      {"abzz", "adze"},      // nothing later in the bucket: next bucket
      {"acorn", "adze"},     // empty bucket: next non-empty one
      {"x-ray", "x-ray"},
      {"a", "a"},            {"", "a"},
      {"I", "I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const Block want = Locate(engine_, c.blockOf);
    ASSERT_EQ(want.code, DICT_OK);
    EXPECT_EQ(Locate(engine_, c.word), want);
    EXPECT_EQ(want.end, want.start + static_cast<uint32_t>(want.length));
  }
  // The block of a later bucket's record 0 starts at that bucket's base.
  EXPECT_EQ(Locate(engine_, "acorn").start,
            Probe::BucketOffset(engine_, BucketOf("adze")));
  // A bucket's last block ends at the next bucket's base.
  EXPECT_EQ(Locate(engine_, "abda").end,
            Probe::BucketOffset(engine_, BucketOf("ab") + 1));
  EXPECT_EQ(Locate(engine_, nullptr).code, DICT_ERR_PARAM);
}

TEST_F(BlockLocationTest, NothingAfterTheWordIsNotFound) {
  OpenWith(Written({Entry("abca", "1"), Entry("ab-b", "2"), Entry("mmmm", "3")}));
  struct Case {
    const char* word;
    uint16_t code;
  };
  const Case cases[] = {
      {"ab", DICT_OK},          // (blank, blank) absent, no letter below
                                // blank: the next bucket, 'mm'
      {"mmzz", DICT_ERR_NOTFOUND},  // no later record, no later bucket
      {"mn", DICT_ERR_NOTFOUND},    // every bucket from here on is empty
      {"zzzz", DICT_ERR_NOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const Block b = Locate(engine_, c.word);
    EXPECT_EQ(b.code, c.code);
    if (c.code != DICT_OK) {
      EXPECT_EQ(b.start, 0xDEADu) << "outputs set on failure";
      EXPECT_EQ(b.length, -77);
      EXPECT_EQ(b.end, 0xBEEFu);
    }
  }
  EXPECT_EQ(Locate(engine_, "ab"), Locate(engine_, "mmmm"));
}

TEST_F(BlockLocationTest, KeyCharactersIgnoreTheirHighBit) {
  std::string bytes = Written(IndexEntries());
  OpenWith(bytes);
  const Block before = Locate(engine_, "abca");
  const Block da = Locate(engine_, "abda");
  const FileLayout layout(bytes);
  // Records of bucket 'ab' in key order: (blank,blank), (blank,'b'),
  // ('c','a'), ('c','y'), ('d','a').
  const size_t r = FirstRecord(BucketOf("ab")) + 2u;
  ASSERT_EQ(bytes[layout.Record(r)], 'c');
  ASSERT_EQ(bytes[layout.Record(r) + 1], 'a');
  bytes[layout.Record(r)] = static_cast<char>(0xE3);
  bytes[layout.Record(r) + 1] = static_cast<char>(0xE1);
  WriteBytes(path_, bytes);
  ASSERT_EQ(engine_.Open(path_.c_str()), DICT_OK);
  EXPECT_EQ(Locate(engine_, "abca"), before);
  // Read as 0xE3 the record would be above 'c' and taken by 'abcb'.
  EXPECT_EQ(Locate(engine_, "abcb"), da);
  EXPECT_EQ(LookupWord(engine_, "abca", 1).headWord, "abca");
}

// Records in order are searched; a bucket whose records are out of order
// (a damaged file) is walked, and the first record in file order that
// fits is taken. Whether a bucket is in order is found anew on each open.
TEST_F(BlockLocationTest, RecordsOutOfOrderAreWalkedInFileOrder) {
  std::string bytes = Written(IndexEntries());
  OpenWith(bytes);
  const Block ab = Locate(engine_, "ab");
  const Block abB = Locate(engine_, "ab-b");
  // Found in order while the sound file is open.
  ASSERT_EQ(Locate(engine_, "abda").code, DICT_OK);
  // Bucket 'ab' in order: (blank,blank), (blank,'b'), ('c','a'),
  // ('c','y'), ('d','a'). The first record now says ('d','a') too.
  const FileLayout layout(bytes);
  const size_t r = FirstRecord(BucketOf("ab"));
  ASSERT_EQ(bytes[layout.Record(r)], ' ');
  bytes[layout.Record(r)] = 'd';
  bytes[layout.Record(r) + 1] = 'a';
  WriteBytes(path_, bytes);
  ASSERT_EQ(engine_.Open(path_.c_str()), DICT_OK);
  struct Case {
    const char* word;
    Block want;
  };
  const Case cases[] = {
      {"abda", ab},  // the first of two records of the key
      {"abcz", ab},  // the first record with a later third character
      {"ab-c", abB}, // the first blank record below 'c'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Locate(engine_, c.word), c.want);
  }
}

TEST_F(BlockLocationTest, DamagedIndexStaysWithinTheTables) {
  const std::string good = Written(IndexEntries());
  const FileLayout layout(good);
  struct Case {
    const char* name;
    uint16_t bucketCount;
    const char* word;
    uint16_t code;
    const char* blockOf;  // when found
  };
  const Case cases[] = {
      {"count 677", 677, "zzzz", DICT_OK, "zzzz"},
      {"count 0: every bucket absent", 0, "a", DICT_ERR_NOTFOUND, nullptr},
      {"count 1: every bucket absent", 1, "a", DICT_ERR_NOTFOUND, nullptr},
      {"count 2: bucket 0 only", 2, "a", DICT_OK, "a"},
      {"count 2: bucket 1 absent", 2, "abca", DICT_ERR_NOTFOUND, nullptr},
      {"count 2: no move beyond bucket 0", 2, "aazz", DICT_ERR_NOTFOUND, nullptr},
      {"count 676: bucket 675 absent", 676, "zzzz", DICT_ERR_NOTFOUND, nullptr},
      {"count 60000: limited to the tables", 60000, "zzzz", DICT_OK, "zzzz"},
      {"count 60000: the search ends after bucket 675", 60000, "zz-a",
       DICT_ERR_NOTFOUND, nullptr},
      {"count 65535", 65535, "x-rb", DICT_OK, "zzzz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    EncodeFixed16(reinterpret_cast<unsigned char*>(bytes.data()) + layout.base +
                      DICT_HDR_BUCKET_COUNT,
                  c.bucketCount);
    path_ = dir_.File("d.dic");
    WriteBytes(path_, bytes);
    ASSERT_EQ(engine_.Open(path_.c_str()), DICT_OK);
    const Block b = Locate(engine_, c.word);
    EXPECT_EQ(b.code, c.code);
    if (c.blockOf != nullptr) {
      // Compare with the undamaged file's block.
      CDictEngine reference;
      const std::string ref = dir_.File("ref.dic");
      WriteBytes(ref, good);
      ASSERT_EQ(reference.Open(ref.c_str()), DICT_OK);
      EXPECT_EQ(b, Locate(reference, c.blockOf));
    }
  }
}

TEST_F(BlockLocationTest, DecreasingBucketTableMeansEmptyBuckets) {
  // Records: 0 'a' (bucket 0), 1 'abca' and 2 'abda' (bucket 1), 3 'acre'
  // (bucket 2).
  std::string bytes = Written({Entry("a", "1"), Entry("abca", "2"),
                               Entry("abda", "3"), Entry("acre", "4")});
  const FileLayout layout(bytes);
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  ASSERT_EQ(DecodeFixed16(p + layout.bucketTable + 2), 1);
  ASSERT_EQ(DecodeFixed16(p + layout.bucketTable + 4), 3);
  // Entry 2 below entry 1: bucket 1 counts -1 records, bucket 2 counts 4
  // (records 0 to 3).
  EncodeFixed16(p + layout.bucketTable + 4, 0);
  OpenWith(bytes);
  const uint32_t base2 = Probe::BucketOffset(engine_, 2);
  // Bucket 1 is passed over: record 0 of bucket 2, whose block runs from
  // record 0's offset to record 1's, both 0 here.
  Block want;
  want.start = base2;
  want.length = 0;
  want.end = base2;
  EXPECT_EQ(Locate(engine_, "abca"), want);
  EXPECT_EQ(LookupWord(engine_, "abca", 0).code, DICT_ERR_NOTFOUND);
  uint32_t s, e;
  int32_t l, pos = -1, bucket = -1;
  EXPECT_EQ(Probe::LocateListBlock(engine_, "abca", &s, &l, &e, &pos, &bucket),
            DICT_ERR_NOTFOUND);
  // Bucket 2's own record is still found among its four.
  EXPECT_EQ(LookupWord(engine_, "acre", 1).headWord, "acre");
}

TEST_F(BlockLocationTest, ListBlockNeedsTheExactRecord) {
  OpenWith(Written(IndexEntries()));
  struct Case {
    const char* word;
    uint16_t code;
    int32_t position;
  };
  // Records of 'ab': (blank,blank), (blank,'b'), ('c','a'), ('c','y'),
  // ('d','a').
  const Case cases[] = {
      {"ab", DICT_OK, 0},         {"AB-B", DICT_OK, 1},
      {"abca", DICT_OK, 2},       {"abcy", DICT_OK, 3},
      {"abda", DICT_OK, 4},       {"abcz", DICT_ERR_NOTFOUND, 0},
      {"acorn", DICT_ERR_NOTFOUND, 0},  // empty bucket: no move
      {"zzzz", DICT_OK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    uint32_t start = 1, end = 2;
    int32_t length = 3, position = -9, bucket = -9;
    EXPECT_EQ(Probe::LocateListBlock(engine_, c.word, &start, &length, &end,
                                     &position, &bucket),
              c.code);
    if (c.code == DICT_OK) {
      EXPECT_EQ(position, c.position);
      EXPECT_EQ(bucket, BucketOf(c.word));
      const Block b = Locate(engine_, c.word);
      EXPECT_EQ(start, b.start);
      EXPECT_EQ(length, b.length);
      EXPECT_EQ(end, b.end);
    } else {
      EXPECT_EQ(position, -9);
      EXPECT_EQ(bucket, -9);
      EXPECT_EQ(start, 1u);
    }
  }
  uint32_t s, e;
  int32_t l, p, b;
  EXPECT_EQ(Probe::LocateListBlock(engine_, nullptr, &s, &l, &e, &p, &b),
            DICT_ERR_PARAM);
}

TEST_F(BlockLocationTest, RecordBlockByPosition) {
  const std::string bytes = Written(IndexEntries());
  const FileLayout layout(bytes);
  OpenWith(bytes);
  const int ab = BucketOf("ab");
  const size_t first = FirstRecord(ab);
  const int32_t n = FirstRecord(ab + 1) - FirstRecord(ab);
  ASSERT_EQ(n, 5);
  // The bucket's records and the one after them, as a caller holds them.
  const std::string records = bytes.substr(layout.Record(first), 6 * (n + 1));
  const auto* r = reinterpret_cast<const unsigned char*>(records.data());
  const char* words[] = {"ab", "ab-b", "abca", "abcy", "abda"};
  for (int32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(words[i]);
    uint32_t start = 0;
    int32_t length = 0;
    ASSERT_EQ(Probe::GetRecordBlock(engine_, r + 6 * i, &start, &length, i, ab), 1);
    const Block b = Locate(engine_, words[i]);
    EXPECT_EQ(start, b.start);
    EXPECT_EQ(length, b.length);
  }
  uint32_t start = 5;
  int32_t length = 6;
  EXPECT_EQ(Probe::GetRecordBlock(engine_, r, &start, &length, n, ab), 0);
  EXPECT_EQ(Probe::GetRecordBlock(engine_, r, &start, &length, 0, BucketOf("acorn")), 0);
  EXPECT_EQ(Probe::GetRecordBlock(engine_, r, &start, &length, 0, 676), 0);
  EXPECT_EQ(Probe::GetRecordBlock(engine_, r, &start, &length, 0, -1), 0);
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(length, 6);
}

}  // namespace
}  // namespace lexora::test
