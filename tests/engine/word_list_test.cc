// Word lists: building the list of one block around a word, and walking
// word by word across blocks and buckets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "format/format.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// Every head word of the fixture, in the order the file stores them:
// buckets 'aa' .. 'zz', blocks by their third and fourth key characters,
// entries by head word without regard to case. Bucket 'aa' (the first)
// and 'ze' (the last non-empty one) hold two blocks each, 'ab' three; the
// buckets between 'ad' and 'ca', 'lo' and 'xa', 'yo' and 'ze' are runs of
// empty buckets. "lead" is stored twice, "ab " with a trailing blank, and
// "long" has a content of over 254 bytes (a two-byte length prefix).
const std::vector<std::string> kStoredOrder = {
    "a",       "aardvark",                                     // aa
    "Ab",      "ab ",     "abound", "about",                   // ab
    "abstain", "abstract", "abstruse",                         // ab
    "ace",     "ache",    "ached",                             // ac
    "3D",                                                      // ad
    "caf\xE9", "cat",                                          // ca
    "lead",    "lead",    "leaden", "leader",                  // le
    "long",                                                    // lo
    "x-ray",                                                   // xa
    "young",                                                   // yo
    "zebra",   "zebras",  "zero",                              // ze
};

std::vector<WriterEntry> FixtureEntries() {
  std::vector<WriterEntry> entries;
  // Given in reverse, so that the writer's sort puts them in place; the
  // two equal "lead" entries keep their given order.
  for (auto it = kStoredOrder.rbegin(); it != kStoredOrder.rend(); ++it) {
    std::string text = "\x01text of " + *it;
    if (*it == "long") text += std::string(300, 'x');
    entries.push_back(Entry(*it, text));
  }
  return entries;
}

std::vector<std::string> BlockOf(std::initializer_list<const char*> words) {
  return std::vector<std::string>(words.begin(), words.end());
}

std::vector<std::string> ListWords(const WordList* list) {
  std::vector<std::string> words;
  for (int32_t i = 0; i < list->Count; ++i) words.push_back(list->Words[i]);
  EXPECT_EQ(list->Words[list->Count], nullptr);
  return words;
}

// A pointer that no engine ever hands out: shows that an out-parameter was
// not written.
char kUntouched[] = "untouched";

class WordListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = WriteDictFile(dir_, "browse.dic", FixtureEntries());
    ASSERT_EQ(engine_.Open(path_.c_str()), DICT_OK);
  }

  // GetWordList for word; fails the test when it returns null.
  WordList** ListAt(const char* word) {
    char* current = kUntouched;
    WordList** handle = engine_.GetWordList(word, &current);
    EXPECT_NE(handle, nullptr) << word;
    if (handle == nullptr) return nullptr;
    EXPECT_NE(*handle, nullptr);
    EXPECT_EQ(current, (*handle)->Words[(*handle)->Current]);
    return handle;
  }

  TempDir dir_;
  std::string path_;
  CDictEngine engine_;
};

struct Positioning {
  const char* query;
  std::vector<std::string> block;
  int32_t current;
};

TEST_F(WordListTest, GetWordListListsTheBlockOfTheAnsweringHeadWord) {
  const Positioning cases[] = {
      // A stored word in the middle of its block.
      {"abstract", BlockOf({"abstain", "abstract", "abstruse"}), 1},
      // Not stored: answered by the first head word at or after it.
      {"abstb", BlockOf({"abstain", "abstract", "abstruse"}), 1},
      {"ABSTRACT", BlockOf({"abstain", "abstract", "abstruse"}), 1},
      // A head word stored twice: the later entry.
      {"lead", BlockOf({"lead", "lead", "leaden", "leader"}), 1},
      // "ab" answers with the stored "ab " less its blank, which no entry
      // equals exactly: the list starts at the block's first entry.
      {"ab", BlockOf({"Ab", "ab "}), 0},
      // A key with no record of its own: the first word of the next
      // non-empty bucket answers.
      {"abx", BlockOf({"ace"}), 0},
      {"ad", BlockOf({"3D"}), 0},
      {"a", BlockOf({"a"}), 0},
      {"zebras", BlockOf({"zebra", "zebras"}), 1},
      {"long", BlockOf({"long"}), 0},
      {"caf\xE9", BlockOf({"caf\xE9"}), 0},
  };
  for (const Positioning& c : cases) {
    SCOPED_TRACE(c.query);
    char* current = kUntouched;
    WordList** handle = engine_.GetWordList(c.query, &current);
    ASSERT_NE(handle, nullptr);
    const WordList* list = *handle;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListWords(list), c.block);
    EXPECT_EQ(list->Current, c.current);
    EXPECT_EQ(current, list->Words[c.current]);
    const std::string& first = c.block.front();
    EXPECT_EQ(list->Bucket, MakeWordKey(first.data(), first.size()).Bucket());
  }
}

TEST_F(WordListTest, HeadWordsAreCopiesWithTheirTrailingBlanks) {
  WordList** handle = ListAt("ab");
  ASSERT_NE(handle, nullptr);
  EXPECT_STREQ((*handle)->Words[1], "ab ");
  // Copies, not pointers into the block buffer: a lookup that reads
  // another block leaves them as they were.
  const char* before = (*handle)->Words[0];
  int size = 0;
  ASSERT_EQ(engine_.Lookup("zero", nullptr, &size, 0), DICT_OK);
  EXPECT_EQ((*handle)->Words[0], before);
  EXPECT_STREQ((*handle)->Words[0], "Ab");
  EXPECT_STREQ((*handle)->Words[1], "ab ");
}

TEST_F(WordListTest, WalksTheWholeDictionaryForwardsAndBackwards) {
  WordList** handle = ListAt("a");
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(handle, engine_.GetWordList("a", nullptr));

  // Forwards: every entry once, in stored order; blocks of one bucket in
  // record order, each new bucket from its first record.
  std::vector<std::string> forward = {(*handle)->Words[(*handle)->Current]};
  int32_t bucket = (*handle)->Bucket;
  int32_t record = (*handle)->RecordIndex;
  char* word = nullptr;
  while (engine_.NextWord(handle, &word) == 1) {
    const WordList* list = *handle;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(word, list->Words[list->Current]);
    if (list->Bucket != bucket || list->RecordIndex != record) {
      EXPECT_EQ(list->Current, 0) << word;
      if (list->Bucket == bucket) {
        EXPECT_EQ(list->RecordIndex, record + 1) << word;
      } else {
        EXPECT_GT(list->Bucket, bucket) << word;
        EXPECT_EQ(list->RecordIndex, 0) << word;
      }
    }
    EXPECT_EQ(list->Bucket, MakeWordKey(word, 4).Bucket()) << word;
    bucket = list->Bucket;
    record = list->RecordIndex;
    forward.push_back(word);
    ASSERT_LE(forward.size(), kStoredOrder.size() + 1);
  }
  EXPECT_EQ(forward, kStoredOrder);

  // At the last word a further step changes nothing.
  const WordList* last = *handle;
  ASSERT_NE(last, nullptr);
  char* unwritten = kUntouched;
  EXPECT_EQ(engine_.NextWord(handle, &unwritten), 0);
  EXPECT_EQ(unwritten, kUntouched);
  EXPECT_EQ(*handle, last);
  EXPECT_EQ(last->Current, last->Count - 1);

  // Backwards: the same words reversed; a block entered backwards starts
  // at its last entry.
  std::vector<std::string> backward = {last->Words[last->Current]};
  while (engine_.PrevWord(handle, &word) == 1) {
    const WordList* list = *handle;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(word, list->Words[list->Current]);
    backward.push_back(word);
    ASSERT_LE(backward.size(), kStoredOrder.size() + 1);
  }
  EXPECT_EQ(backward,
            std::vector<std::string>(kStoredOrder.rbegin(),
                                     kStoredOrder.rend()));

  const WordList* first = *handle;
  ASSERT_NE(first, nullptr);
  unwritten = kUntouched;
  EXPECT_EQ(engine_.PrevWord(handle, &unwritten), 0);
  EXPECT_EQ(unwritten, kUntouched);
  EXPECT_EQ(*handle, first);
  EXPECT_EQ(first->Current, 0);
  EXPECT_EQ(first->Bucket, 0);
  EXPECT_EQ(first->RecordIndex, 0);
}

TEST_F(WordListTest, AStepForwardAndBackReturnsToTheSameWord) {
  WordList** handle = ListAt("a");
  ASSERT_NE(handle, nullptr);
  for (size_t i = 0; i + 1 < kStoredOrder.size(); ++i) {
    SCOPED_TRACE(kStoredOrder[i]);
    char* word = nullptr;
    ASSERT_EQ(engine_.NextWord(handle, &word), 1);
    ASSERT_EQ(word, kStoredOrder[i + 1]);
    const int32_t bucket = (*handle)->Bucket;
    const int32_t record = (*handle)->RecordIndex;
    ASSERT_EQ(engine_.PrevWord(handle, &word), 1);
    ASSERT_EQ(word, kStoredOrder[i]);
    ASSERT_EQ(engine_.NextWord(handle, &word), 1);
    ASSERT_EQ(word, kStoredOrder[i + 1]);
    EXPECT_EQ((*handle)->Bucket, bucket);
    EXPECT_EQ((*handle)->RecordIndex, record);
  }
}

TEST_F(WordListTest, ALookupBetweenStepsLeavesTheListInPlace) {
  WordList** handle = ListAt("abstain");
  ASSERT_NE(handle, nullptr);
  const WordList* list = *handle;
  char* word = nullptr;
  ASSERT_EQ(engine_.NextWord(handle, &word), 1);
  EXPECT_STREQ(word, "abstract");

  // A lookup reads other blocks into the block buffer.
  int size = 0;
  ASSERT_EQ(engine_.Lookup("young", nullptr, &size, 0), DICT_OK);
  std::vector<unsigned char> records(static_cast<size_t>(size));
  ASSERT_EQ(engine_.Lookup("young", records.data(), &size, 0), DICT_OK);

  EXPECT_EQ(*handle, list);
  EXPECT_STREQ(word, "abstract");
  ASSERT_EQ(engine_.NextWord(handle, &word), 1);
  EXPECT_STREQ(word, "abstruse");
  ASSERT_EQ(engine_.Lookup("a", nullptr, &size, 0), DICT_OK);
  ASSERT_EQ(engine_.NextWord(handle, &word), 1);
  EXPECT_STREQ(word, "ace");
}

TEST_F(WordListTest, AFailedGetWordListKeepsThePreviousList) {
  WordList** handle = ListAt("about");
  ASSERT_NE(handle, nullptr);
  const WordList* list = *handle;
  // No head word answers a word after the last non-empty bucket.
  const char* const unanswered[] = {"zzz", "zf", nullptr};
  for (const char* query : unanswered) {
    SCOPED_TRACE(query != nullptr ? query : "(null)");
    char* current = kUntouched;
    EXPECT_EQ(engine_.GetWordList(query, &current), nullptr);
    EXPECT_EQ(current, kUntouched);
    EXPECT_EQ(*handle, list);
    EXPECT_EQ(list->Current, 1);
  }
}

TEST_F(WordListTest, FreeWordListReleasesTheListAndAlwaysReturnsOne) {
  EXPECT_EQ(engine_.FreeWordList(0), 1);  // no list yet
  WordList** handle = ListAt("lead");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(engine_.FreeWordList(12345), 1);
  EXPECT_EQ(*handle, nullptr);
  char* word = kUntouched;
  EXPECT_EQ(engine_.NextWord(handle, &word), 0);
  EXPECT_EQ(engine_.PrevWord(handle, &word), 0);
  EXPECT_EQ(word, kUntouched);
  EXPECT_EQ(engine_.FreeWordList(0), 1);  // again, with no list
}

TEST_F(WordListTest, CloseAndOpenReleaseTheList) {
  WordList** handle = ListAt("lead");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(engine_.Close(), DICT_OK);
  EXPECT_EQ(*handle, nullptr);
  char* word = kUntouched;
  EXPECT_EQ(engine_.NextWord(handle, &word), 0);
  EXPECT_EQ(word, kUntouched);
  EXPECT_EQ(engine_.GetWordList("lead", &word), nullptr);

  ASSERT_EQ(engine_.Open(path_.c_str()), DICT_OK);
  ASSERT_EQ(engine_.GetWordList("lead", &word), handle);
  ASSERT_EQ(engine_.Open(path_.c_str()), DICT_OK);
  EXPECT_EQ(*handle, nullptr);
}

TEST_F(WordListTest, StepsRefuseAHandleThatIsNotTheEnginesOwn) {
  WordList** handle = ListAt("abound");
  ASSERT_NE(handle, nullptr);
  const WordList* list = *handle;

  CDictEngine other;
  ASSERT_EQ(other.Open(path_.c_str()), DICT_OK);
  char* word = kUntouched;
  EXPECT_EQ(other.NextWord(handle, &word), 0);
  EXPECT_EQ(other.PrevWord(handle, &word), 0);
  EXPECT_EQ(other.NextWord(nullptr, &word), 0);
  EXPECT_EQ(word, kUntouched);
  EXPECT_EQ(*handle, list);
  EXPECT_EQ(list->Current, 0);
}

// A fixture file with some bytes changed.
class DamagedWordListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = WriteDictFile(dir_, "damaged.dic", FixtureEntries());
    bytes_ = ReadBytes(path_);
    ASSERT_GT(bytes_.size(), DICT_HEADER_SIZE);
  }

  // Offset in the file of the entry whose head word is word: its length
  // byte (one-byte prefix) comes first, then its head-word length byte.
  size_t EntryOffset(const std::string& word) {
    const std::string pattern = static_cast<char>(word.size()) + word;
    const size_t at = bytes_.find(pattern);
    EXPECT_NE(at, std::string::npos) << word;
    EXPECT_EQ(bytes_.find(pattern, at + 1), std::string::npos) << word;
    return at == std::string::npos ? 0 : at - 1;
  }

  // Offset in the file of the position-th record of bucket.
  size_t RecordOffset(int bucket, int position) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data());
    const size_t body = DecodeFixed16(b + DICT_HDR_BODY_OFFSET);
    const uint16_t first = DecodeFixed16(b + body + 2 * bucket);
    return body + DICT_SUBINDEX_AFTER_TABLES +
           DICT_SUBINDEX_RECORD_SIZE * (first + position);
  }

  void Save() { WriteBytes(path_, bytes_); }

  TempDir dir_;
  std::string path_;
  std::string bytes_;
};

enum class Afterwards { kNoList, kListKept };

struct Damage {
  const char* what;
  const char* word;  // the entry to change
  int field;         // 0: its length byte, 1: its head-word length byte
  int (*value)(int length);  // the field's new value, from the length
  Afterwards afterwards;
};

TEST_F(DamagedWordListTest, AStepIntoADamagedBlockFails) {
  // The block of "zebra" and "zebras" is the first of bucket 'ze', after a
  // run of empty buckets from 'young'; "zero" follows it.
  const int kBucketZe = MakeWordKey("ze", 2).Bucket();
  const Damage cases[] = {
      {"last entry runs past the block's end", "zebras", 0,
       [](int length) { return length + 1; }, Afterwards::kNoList},
      {"length byte 0", "zebras", 0, [](int) { return 0; },
       Afterwards::kNoList},
      {"head word longer than its entry", "zebras", 1,
       [](int length) { return length; }, Afterwards::kNoList},
      // The head word fills its entry exactly: a whole, sound entry.
      {"head word running just to the end of its entry", "zebra", 1,
       [](int length) { return length - 1; }, Afterwards::kListKept},
  };
  const std::string original = bytes_;
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    bytes_ = original;
    const size_t at = EntryOffset(c.word);
    bytes_[at + c.field] = static_cast<char>(
        c.value(static_cast<unsigned char>(bytes_[at])));
    const std::string damaged = dir_.File("copy.dic");
    WriteBytes(damaged, bytes_);
    CDictEngine engine;
    ASSERT_EQ(engine.Open(damaged.c_str()), DICT_OK);

    char* word = kUntouched;
    WordList** handle = engine.GetWordList("young", &word);
    ASSERT_NE(handle, nullptr);
    const int stepped = engine.NextWord(handle, &word);
    if (c.afterwards == Afterwards::kNoList) {
      EXPECT_EQ(stepped, 0);
      EXPECT_EQ(*handle, nullptr);
      // The word handed out before went with the list.
      word = kUntouched;
      EXPECT_EQ(engine.NextWord(handle, &word), 0);
      EXPECT_EQ(engine.PrevWord(handle, &word), 0);
      EXPECT_EQ(word, kUntouched);
    } else {
      ASSERT_EQ(stepped, 1);
      EXPECT_EQ(std::string(word).substr(0, 5), "zebra");
      EXPECT_EQ((*handle)->Bucket, kBucketZe);
    }

    // Backwards into the same block, from the block after it.
    ASSERT_EQ(engine.GetWordList("zero", &word), handle);
    const int back = engine.PrevWord(handle, &word);
    EXPECT_EQ(back == 0, c.afterwards == Afterwards::kNoList);
    EXPECT_EQ(*handle == nullptr, c.afterwards == Afterwards::kNoList);
    // A new list can be built elsewhere afterwards.
    ASSERT_EQ(engine.GetWordList("a", &word), handle);
    EXPECT_EQ(engine.NextWord(handle, &word), 1);
    EXPECT_STREQ(word, "aardvark");
  }
}

TEST_F(DamagedWordListTest, AStepToABlockThatCannotBeReadKeepsTheList) {
  // Record 1 of bucket 'ze' ("zero") says its block starts far beyond the
  // bucket, so the block before it would be longer than the block buffer.
  const int kBucketZe = MakeWordKey("ze", 2).Bucket();
  auto* record = reinterpret_cast<unsigned char*>(
      &bytes_[RecordOffset(kBucketZe, 1)]);
  EncodeFixed32(record + 2, 0x00FFFF00);
  Save();

  CDictEngine engine;
  ASSERT_EQ(engine.Open(path_.c_str()), DICT_OK);
  char* word = nullptr;
  WordList** handle = engine.GetWordList("young", &word);
  ASSERT_NE(handle, nullptr);
  const WordList* list = *handle;
  char* unwritten = kUntouched;
  EXPECT_EQ(engine.NextWord(handle, &unwritten), 0);
  EXPECT_EQ(unwritten, kUntouched);
  EXPECT_EQ(*handle, list);
  EXPECT_STREQ(list->Words[list->Current], "young");
  // The way back is untouched.
  ASSERT_EQ(engine.PrevWord(handle, &word), 1);
  EXPECT_STREQ(word, "x-ray");
}

TEST_F(DamagedWordListTest, BucketsFromTheHeadersBucketCountOnAreAbsent) {
  struct Case {
    uint16_t bucketCount;
    const char* afterYoung;  // null: "young" is the last word
  };
  const int kBucketZe = MakeWordKey("ze", 2).Bucket();
  const Case cases[] = {
      {677, "zebra"},
      {65535, "zebra"},  // the tables' 676 buckets bound every search
      {static_cast<uint16_t>(kBucketZe + 2), "zebra"},
      {static_cast<uint16_t>(kBucketZe + 1), nullptr},
  };
  const std::string original = bytes_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bucketCount);
    bytes_ = original;
    EncodeFixed16(reinterpret_cast<unsigned char*>(&bytes_[0]) +
                      DICT_HDR_BUCKET_COUNT,
                  c.bucketCount);
    Save();
    CDictEngine engine;
    ASSERT_EQ(engine.Open(path_.c_str()), DICT_OK);
    char* word = nullptr;
    WordList** handle = engine.GetWordList("young", &word);
    ASSERT_NE(handle, nullptr);
    char* next = kUntouched;
    if (c.afterYoung == nullptr) {
      EXPECT_EQ(engine.NextWord(handle, &next), 0);
      EXPECT_EQ(next, kUntouched);
      EXPECT_STREQ((*handle)->Words[(*handle)->Current], "young");
    } else {
      ASSERT_EQ(engine.NextWord(handle, &next), 1);
      EXPECT_STREQ(next, c.afterYoung);
      // Walk on to the end: it stops at "zero" whatever the count.
      while (engine.NextWord(handle, &next) == 1) {
      }
      EXPECT_STREQ(next, "zero");
    }
  }
}

}  // namespace
}  // namespace lexora::test
