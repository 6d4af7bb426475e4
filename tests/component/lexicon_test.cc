// The lexicon under the front-ends: how an answer was reached, its
// suggestions, why a file cannot be opened, the word list both ways and a
// code page for each lexicon.
#include "component/lexicon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/util/test_util.h"

namespace lexora {
namespace {

using test::Entry;
using test::TempDir;
using test::WriteDictFile;

// Each test gets its own temporary dictionary, opened before the test body runs; lexicon_ is
// declared after dir_, so it is destroyed before the folder is.
class LexiconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "run" and "runt" are neighbouring head words, which the browsing test steps between; "Paris"
    // has a capital for the case match and "wolf" for the inflected "wolves".
    path_ = WriteDictFile(dir_, "small.dic",
                          {Entry("hello", "\x01greeting"), Entry("run", "\x01go fast"),
                           Entry("runt", "\x01a small one"), Entry("Paris", "\x01a city"),
                           Entry("wolf", "\x01an animal")});
    std::string why;
    // ASSERT in SetUp stops the test when the open fails, and the reason text goes into the
    // failure message.
    ASSERT_EQ(lexicon_.Open(path_, &why), Lexicon::OpenStatus::kOpened) << why;
  }

  TempDir dir_;
  std::string path_;
  Lexicon lexicon_;
};

// The same word gives different kinds under different flags: "qqqq" is a nearest guess under flag
// 0 but no match under flag 1. found must be true for every kind but kNone.
TEST_F(LexiconTest, TellsHowEachAnswerWasReached) {
  const struct {
    const char* word;
    int32_t flag;
    MatchKind kind;
    const char* title;
  } cases[] = {
      {"run", 0, MatchKind::kExact, "run"},
      {"RUN", 0, MatchKind::kCase, "run"},
      {"paris", 2, MatchKind::kCase, "Paris"},
      {"running", 0, MatchKind::kInflected, "run"},
      {"wolves", 1, MatchKind::kInflected, "wolf"},
      {"qqqq", 0, MatchKind::kNearest, nullptr},
      {"qqqq", 1, MatchKind::kNone, nullptr},
      {"", 0, MatchKind::kNone, nullptr},
  };
  for (const auto& c : cases) {
    // The word alone would not tell the two "qqqq" rows apart, so the flag is part of the trace.
    SCOPED_TRACE(std::string(c.word) + " flag " + std::to_string(c.flag));
    const LexiconAnswer a = lexicon_.LookUp(c.word, c.flag);
    EXPECT_EQ(a.match, c.kind);
    EXPECT_EQ(a.found, c.kind != MatchKind::kNone);
    if (c.title != nullptr) {
      EXPECT_EQ(a.title, c.title);
    }
    // Called without a suggestion count, LookUp gives no suggestions, even for a nearest guess.
    EXPECT_TRUE(a.suggestions.empty());
  }
}

TEST_F(LexiconTest, AWordWithANulIsNotTheWordBeforeIt) {
  // Seven bytes with a NUL inside: the lookup must not stop at the NUL and answer for "run". Flag
  // 1 rules out a nearest guess.
  const LexiconAnswer a =
      lexicon_.LookUp(std::string_view("run\0zzz", 7), 1);
  EXPECT_FALSE(a.found);
  EXPECT_EQ(a.match, MatchKind::kNone);
}

// With a count of 3, a nearest guess and a miss give the same list, headed by "run", while an
// exact hit gives none. Suggest returns only "wolf" for "wolff", even with room for five.
TEST_F(LexiconTest, SuggestsForAGuessOrAMissOnly) {
  const LexiconAnswer guess = lexicon_.LookUp("runz", 0, 3);
  EXPECT_EQ(guess.match, MatchKind::kNearest);
  ASSERT_FALSE(guess.suggestions.empty());
  EXPECT_LE(guess.suggestions.size(), 3u);
  EXPECT_EQ(guess.suggestions[0], "run");

  const LexiconAnswer miss = lexicon_.LookUp("runz", 1, 3);
  EXPECT_EQ(miss.match, MatchKind::kNone);
  EXPECT_EQ(miss.suggestions, guess.suggestions);

  EXPECT_TRUE(lexicon_.LookUp("run", 0, 3).suggestions.empty());

  std::vector<std::string> out;
  std::string error;
  ASSERT_TRUE(lexicon_.Suggest("wolff", 5, &out, &error)) << error;
  EXPECT_EQ(out, std::vector<std::string>{"wolf"});
}

TEST_F(LexiconTest, WalksTheWordListBothWays) {
  std::string w;
  // Next before any Browse reports that there is no list yet, not the end of one.
  ASSERT_EQ(lexicon_.Next(&w), Lexicon::Step::kNoList);
  ASSERT_EQ(lexicon_.Browse("run", &w), Lexicon::Step::kOk);
  EXPECT_EQ(w, "run");
  ASSERT_EQ(lexicon_.Next(&w), Lexicon::Step::kOk);
  EXPECT_EQ(w, "runt");
  ASSERT_EQ(lexicon_.Previous(&w), Lexicon::Step::kOk);
  EXPECT_EQ(w, "run");

  // From the first head word to the last and back.
  ASSERT_EQ(lexicon_.Browse("", &w), Lexicon::Step::kOk);
  std::vector<std::string> forwards{w};
  while (lexicon_.Next(&w) == Lexicon::Step::kOk) forwards.push_back(w);
  // Another Next after the end still reports kEnd rather than kNoList, so Previous can walk back
  // from the last word.
  EXPECT_EQ(lexicon_.Next(&w), Lexicon::Step::kEnd);  // the list stays
  std::vector<std::string> backwards{forwards.back()};
  while (lexicon_.Previous(&w) == Lexicon::Step::kOk) backwards.push_back(w);
  // Five words forwards means every head word was visited once; the reversed backward walk must
  // give the same order.
  EXPECT_EQ(forwards.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(backwards.rbegin(), backwards.rend()),
            forwards);
}

TEST(LexiconOpenTest, SaysWhyAFileCannotBeOpened) {
  TempDir dir;
  // 1200 'x' bytes and a newline make the 1201 bytes in the expected reason: long enough for the
  // 176-byte header, so the open fails on the body offset. tiny.dic's 10 bytes cannot hold the
  // header.
  test::WriteBytes(dir.File("text.dic"),
                   std::string(40 * 30, 'x') + "\n");
  test::WriteBytes(dir.File("tiny.dic"), "0123456789");
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {dir.File("missing.dic"), "no such file"},
      {dir.path(), "it is a folder"},
      {dir.File("tiny.dic"),
       "not a dictionary: the 176-byte header at byte 0 runs past the end "
       "(the file holds 10 bytes)"},
      {dir.File("text.dic"),
       "not a dictionary: its header (BodyOffset 30840) puts the body at "
       "byte 30840, at or past the end (the file holds 1201 bytes)"},
      {"", "no file is named"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh Lexicon for each case, so a failed open is checked from a clean start; after it,
    // LookUp finds nothing and Browse ends at once.
    Lexicon lexicon;
    std::string why;
    EXPECT_EQ(lexicon.Open(c.path, &why), Lexicon::OpenStatus::kFailed);
    EXPECT_EQ(why, c.why);
    EXPECT_FALSE(lexicon.IsOpen());
    EXPECT_EQ(lexicon.LookUp("run", 0).match, MatchKind::kNone);
    std::string w;
    EXPECT_EQ(lexicon.Browse("run", &w), Lexicon::Step::kEnd);
  }
}

// Two lexicons on one file, each reading its texts in its own code page.
TEST(LexiconCodePageTest, EachLexiconHasItsOwn) {
  TempDir dir;
  WriterOptions options;
  // The writer records this code page in the file, and RecordedCodePage reads it back.
  options.codePage = 1253;
  // "logos" explained in Greek and a head word with a Greek letter, in
  // code page 1253.
  const std::string path = WriteDictFile(
      dir, "greek.dic",
      {Entry("logos", "\x01\xEB\xFC\xE3\xEF\xF2"),
       Entry("logos\xE1", "\x01\xE1")},
      options);
  Lexicon greek, western;
  std::string why;
  ASSERT_EQ(greek.Open(path, &why), Lexicon::OpenStatus::kOpened) << why;
  ASSERT_EQ(western.Open(path, &why), Lexicon::OpenStatus::kOpened) << why;
  EXPECT_EQ(greek.RecordedCodePage(), 1253u);
  ASSERT_TRUE(greek.SetCodePage(greek.RecordedCodePage()));
  ASSERT_TRUE(western.SetCodePage(1252));
  // An unknown code page is refused and leaves 1252 in place, which the next line checks.
  EXPECT_FALSE(western.SetCodePage(12345));
  EXPECT_EQ(western.CodePage(), 1252u);

  const LexiconAnswer g = greek.LookUp("logos", 1);
  const LexiconAnswer w = western.LookUp("logos", 1);
  // The same stored text bytes come out as different UTF-8 under the two code pages.
  EXPECT_NE(g.explain.find("\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82"),
            std::string::npos)  // λόγος
      << g.explain;
  EXPECT_NE(w.explain.find("\xC3\xAB\xC3\xBC\xC3\xA3\xC3\xAF\xC3\xB2"),
            std::string::npos)  // ëüãïò
      << w.explain;

  // Words go in, and head words come out, in each one's code page.
  EXPECT_EQ(greek.LookUp("logos\xCE\xB1", 1).match, MatchKind::kExact);  // α
  EXPECT_EQ(western.LookUp("logos\xC3\xA1", 1).match, MatchKind::kExact);  // á
  std::string head;
  ASSERT_EQ(greek.Browse("logos", &head), Lexicon::Step::kOk);
  // Next from "logos" reaches the second head word, given back in UTF-8 from code page 1253.
  ASSERT_EQ(greek.Next(&head), Lexicon::Step::kOk);
  EXPECT_EQ(head, "logos\xCE\xB1");
  std::vector<std::string> out;
  ASSERT_TRUE(greek.Suggest("logoz\xCE\xB1", 1, &out, &why)) << why;
  EXPECT_EQ(out, std::vector<std::string>{"logos\xCE\xB1"});
}

}  // namespace
}  // namespace lexora
