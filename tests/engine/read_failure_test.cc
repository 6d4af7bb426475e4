// A word-list walk over a file that can no longer be read: the step fails
// as at the dictionary's end, keeping the list, and the engine tells the
// two apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "engine/format.h"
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
// The file is made longer than the largest body the file-access library
// copies at open (with bytes that take no room on the disk), so that every
// block is read from the file when it is needed.
std::string WriteWalkFixture(const TempDir& dir) {
  const std::string path = WriteDictFile(
      dir, "walk.dic",
      {Entry("abcd", "\x01one"), Entry("cdef", "\x01two"),
       Entry("efgh", "\x01three")});
  EXPECT_EQ(truncate(path.c_str(), off_t{65} << 20), 0);
  return path;
}

TEST(ReadFailureTest, AStepThatCannotReadKeepsTheListAndSaysSo) {
  TempDir dir;
  const std::string path = WriteWalkFixture(dir);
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

TEST(ReadFailureTest, TheEndOfTheDictionaryIsNoReadFailure) {
  TempDir dir;
  const std::string path = WriteWalkFixture(dir);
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
