// A word-list walk over a file that can no longer be read: the step fails
// as at the dictionary's end, keeping the list, and the engine tells the
// two apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "format/format.h"
#include "engine/xfile/xfile.h"
#include "tests/engine/engine_test_util.h"
#include "tests/util/test_util.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace lexora::test {
namespace {

#ifndef _WIN32

using Probe = CDictEngineProbe;

// Three blocks, each of one head word, in buckets 'ab', 'cd' and 'ef'.
std::string WriteWalkFixture(const TempDir& dir) {
  return WriteDictFile(dir, "walk.dic",
                       {Entry("abcd", "\x01one"), Entry("cdef", "\x01two"),
                        Entry("efgh", "\x01three")});
}

// The file-access library keeps the pages it has read, so that a cut file
// would go on answering from memory. A file as large as the whole cache,
// read once and held open while the walk goes on, leaves it no room: every
// read of the walk then goes to the file.
class FullCache {
 public:
  explicit FullCache(const TempDir& dir) {
    const std::string path = dir.path() + "/fills-the-cache";
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) std::fclose(f);
    EXPECT_EQ(truncate(path.c_str(), kBytes), 0);
    handle_ = CF_LoadFile(path.c_str(), 0, nullptr, 0);
    EXPECT_NE(handle_, 0u);
    std::vector<unsigned char> chunk(1 << 20);
    for (uint32_t at = 0; at < kBytes; at += static_cast<uint32_t>(chunk.size()))
      CF_ReadFile(handle_, chunk.data(), at, static_cast<uint32_t>(chunk.size()));
  }
  ~FullCache() { CF_FreeFile(handle_); }
  FullCache(const FullCache&) = delete;
  FullCache& operator=(const FullCache&) = delete;

 private:
  static constexpr uint32_t kBytes = 65u << 20;  // more than the cache holds
  uint32_t handle_ = 0;
};

TEST(ReadFailureTest, AStepThatCannotReadKeepsTheListAndSaysSo) {
  TempDir dir;
  const std::string path = WriteWalkFixture(dir);
  FullCache full(dir);
  CDictEngine engine;
  ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
  char* word = nullptr;
  WordList** list = engine.GetWordList("abcd", &word);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(engine.NextWord(list, &word), 1);
  EXPECT_STREQ(word, "cdef");
  const WordList* before = *list;

  // The file shrinks to its header while the walk goes on.
  ASSERT_EQ(truncate(path.c_str(), DICT_HEADER_SIZE), 0);
  char* const untouched = reinterpret_cast<char*>(&word);
  word = untouched;
  EXPECT_EQ(engine.NextWord(list, &word), 0);
  EXPECT_TRUE(engine.StepReadFailed());
  EXPECT_EQ(word, untouched);
  EXPECT_EQ(*list, before);
  EXPECT_EQ(Probe::List(engine), before);
  EXPECT_EQ(engine.PrevWord(list, &word), 0);
  EXPECT_TRUE(engine.StepReadFailed());
}

// A file cut inside a block: the read delivers the block's beginning only,
// and the step says it could not read rather than walk on over zeros.
TEST(ReadFailureTest, ABlockCutPartWayIsAReadFailure) {
  TempDir dir;
  const std::string path = WriteWalkFixture(dir);
  const std::string bytes = ReadBytes(path);
  const size_t third = bytes.find("efgh");
  ASSERT_NE(third, std::string::npos);
  FullCache full(dir);
  CDictEngine engine;
  ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
  char* word = nullptr;
  WordList** list = engine.GetWordList("cdef", &word);
  ASSERT_NE(list, nullptr);

  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(third + 2)), 0);
  EXPECT_EQ(engine.NextWord(list, &word), 0);
  EXPECT_TRUE(engine.StepReadFailed());
  EXPECT_STREQ(word, "cdef");
}

// A file cut inside the sub-index records of the next bucket: the records
// come back short, and the step says it could not read rather than end as
// at the dictionary's end.
TEST(ReadFailureTest, BucketRecordsCutPartWayAreAReadFailure) {
  TempDir dir;
  // Bucket 'ef' holds two blocks, so that the first one's end comes from
  // the second record.
  const std::string path = WriteDictFile(
      dir, "walk.dic",
      {Entry("abcd", "\x01one"), Entry("cdef", "\x01two"),
       Entry("efgh", "\x01three"), Entry("efzz", "\x01" "four")});
  FullCache full(dir);
  CDictEngine engine;
  ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
  char* word = nullptr;
  WordList** list = engine.GetWordList("cdef", &word);
  ASSERT_NE(list, nullptr);

  const int ef = ('e' - 'a') * DICT_LETTERS + ('f' - 'a');
  const uint32_t bodyAt =
      DecodeFixed16(Probe::Header(engine) + DICT_HDR_BODY_OFFSET);
  const uint32_t recordsAt =
      bodyAt + Probe::SubIndexStart(engine) +
      static_cast<uint32_t>(DICT_SUBINDEX_RECORD_SIZE) * Probe::BucketTable(engine, ef);
  // The second record keeps its key and loses its block's offset.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(recordsAt + DICT_SUBINDEX_RECORD_SIZE +
                                                        DICT_SUBINDEX_BLOCK_OFFSET)),
            0);
  EXPECT_EQ(engine.NextWord(list, &word), 0);
  EXPECT_TRUE(engine.StepReadFailed());
  EXPECT_STREQ(word, "cdef");
}

// A damaged file whose last block runs past the file's end is walked as
// before: the part that is there is read, and no read failed.
TEST(ReadFailureTest, ABlockPastTheEndOfTheFileAsOpenedIsNoReadFailure) {
  TempDir dir;
  std::string bytes = ReadBytes(WriteWalkFixture(dir));
  const size_t third = bytes.find("efgh");
  ASSERT_NE(third, std::string::npos);
  bytes.resize(third + 4);
  const std::string path = dir.File("cut.dic");
  WriteBytes(path, bytes);
  CDictEngine engine;
  ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
  char* word = nullptr;
  WordList** list = engine.GetWordList("cdef", &word);
  ASSERT_NE(list, nullptr);
  engine.NextWord(list, &word);
  EXPECT_FALSE(engine.StepReadFailed());
}

TEST(ReadFailureTest, TheEndOfTheDictionaryIsNoReadFailure) {
  TempDir dir;
  const std::string path = WriteWalkFixture(dir);
  FullCache full(dir);
  CDictEngine engine;
  ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
  char* word = nullptr;
  WordList** list = engine.GetWordList("efgh", &word);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(engine.NextWord(list, &word), 0);
  EXPECT_FALSE(engine.StepReadFailed());
  list = engine.GetWordList("abcd", &word);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(engine.PrevWord(list, &word), 0);
  EXPECT_FALSE(engine.StepReadFailed());
  // A later step that fails for another reason (here a null handle) says
  // no read failed.
  ASSERT_EQ(truncate(path.c_str(), DICT_HEADER_SIZE), 0);
  EXPECT_EQ(engine.NextWord(list, &word), 0);
  EXPECT_TRUE(engine.StepReadFailed());
  EXPECT_EQ(engine.NextWord(nullptr, &word), 0);
  EXPECT_FALSE(engine.StepReadFailed());
}

#endif  // _WIN32

}  // namespace
}  // namespace lexora::test
