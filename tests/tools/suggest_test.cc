#include "component/suggest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text.h"
#include "reader/dict_reader.h"
#include "tests/util/test_util.h"
#include "writer/dict_writer.h"

namespace lexora::tools {
namespace {

TEST(SuggestFold, CaseAndAccentsFoldToBaseLetters) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Running", "running"},   {"caf\xC3\xA9", "cafe"},
      {"NA\xC3\x8FVE", "naive"}, {"Stra\xC3\x9F" "e", "strasse"},
      {"\xC3\x86on", "aeon"},    {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "lodz"},
      {"\xC5\x92uvre", "oeuvre"}, {"3\xC3\x97" "4", "3\xC3\x97" "4"},
      {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},  // no Latin letter: kept
      {"a\xC3", "a\xC3"},  // a cut character stands for itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FoldForSuggestion(c.in), c.out);
  }
}

TEST(SuggestEditDistance, SwapCountsOnceAndCountingStopsPastTheLimit) {
  const struct {
    const char* a;
    const char* b;
    int limit;
    int distance;
  } cases[] = {
      {"the", "the", 2, 0},      {"teh", "the", 2, 1},
      {"recieve", "receive", 2, 1}, {"onth", "month", 2, 1},
      {"cat", "act", 2, 1},      {"kitten", "sitting", 3, 3},
      {"kitten", "sitting", 2, 3}, {"", "abc", 5, 3},
      {"abcdef", "a", 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(EditDistance(c.a, c.b, c.limit), c.distance);
    EXPECT_EQ(EditDistance(c.b, c.a, c.limit), c.distance);
  }
}

TEST(SuggestSenses, SenseGroupsNumberedSensesAndAPronunciation) {
  // Two sense groups (markers 1 and 2), three numbered senses, a phonetic
  // run (marker 25); "10.5" and "0." are not sense numbers.
  const std::string text =
      "\x19ran\x01" "1. one 2. two\x02" "a 10.5 mile run; 0. no";
  EXPECT_EQ(SensesOf(text, ""), 2 + 3 + 1);
  EXPECT_EQ(SensesOf("\x01" "1. a", "3. more 4. and more"), 1 + 1 + 2);
  EXPECT_EQ(SensesOf("", ""), 0);
}

SuggestionIndex MakeIndex() {
  // Commonness as the dictionary would give it: many senses, many uses.
  return SuggestionIndex({
      {"the", 30},   {"tea", 6},     {"tee", 4},      {"ten", 8},
      {"Th", 1},     {"month", 12},  {"oath", 3},     {"receive", 14},
      {"relieve", 9}, {"cafe", 4},   {"case", 20},    {"naive", 5},
      {"native", 9}, {"Bush", 5},    {"bush", 4},     {"swing", 10},
      {"win", 40},   {"list", 8},    {"sit", 9},      {"running", 15},
      {"lost", 10},  {"out", 12},
  });
}

TEST(Suggest, BestFirstByEditsThenLikelihood) {
  const SuggestionIndex index = MakeIndex();
  const struct {
    const char* word;
    std::vector<std::string> best;
  } cases[] = {
      // One edit before two; the commonest of one edit first.
      {"teh", {"the", "ten", "tea", "tee"}},
      {"onth", {"month", "oath"}},
      {"recieve", {"receive", "relieve"}},
      // Folded alike is no edit at all.
      {"caf\xC3\xA9", {"cafe", "case"}},
      {"na\xC3\xAFve", {"naive", "native"}},
      // A letter left out or two neighbours swapped, which happen in one
      // way only, beat a commoner word that a wrong or an extra letter
      // would give.
      {"lsit", {"list", "sit"}},
      {"ost", {"lost", "out"}},
      // Both head words that fold alike come back, the commoner first;
      // a word typed in lower case prefers the lower-case one.
      {"bush", {"bush", "Bush"}},
      {"BUSH", {"Bush", "bush"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::vector<std::string> got = index.Suggest(c.word, c.best.size());
    EXPECT_EQ(got, c.best);
  }
}

TEST(Suggest, NothingBeyondTwoEditsAndNeverMoreThanAsked) {
  const SuggestionIndex index = MakeIndex();
  EXPECT_TRUE(index.Suggest("xylophone", 5).empty());
  EXPECT_TRUE(index.Suggest("", 5).size() <= 5);
  EXPECT_EQ(index.Suggest("teh", 2).size(), 2u);
  EXPECT_TRUE(index.Suggest("teh", 0).empty());
  // Two edits away still counts.
  const std::vector<std::string> two = index.Suggest("runing", 1);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0], "running");
  EXPECT_EQ(index.Suggest("rrunninng", 1),
            std::vector<std::string>{"running"});
  EXPECT_TRUE(SuggestionIndex({}).Suggest("word", 5).empty());
}

TEST(Suggest, LongWordsAreFoundByTheirOwnForm) {
  const std::string longWord(200, 'a');
  const SuggestionIndex index({{longWord, 1}, {"a", 1}});
  EXPECT_EQ(index.Suggest(longWord, 5), std::vector<std::string>{longWord});
  EXPECT_EQ(index.Suggest(std::string(300, 'a'), 5).size(), 0u);
}

// Head words and their commonness counted the plain way: every text read
// whole, every run of ASCII letters A-Z folded and looked up in a map of
// every head word, A-Z folded.
std::vector<SuggestionIndex::HeadWord> CountedPlainly(const std::string& path) {
  DictContents contents;
  std::string error;
  EXPECT_TRUE(ReadDictionaryFile(path, &contents, &error)) << error;
  std::unordered_map<std::string, int> uses;
  auto lower = [](std::string w) {
    for (char& c : w)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return w;
  };
  for (const WriterEntry& e : contents.entries) uses.emplace(lower(e.headWord), 0);
  auto count = [&uses](const std::string& text) {
    std::string word;
    for (char c : text + " ") {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        word += static_cast<char>(c | 0x20);
        continue;
      }
      auto it = uses.find(word);
      if (!word.empty() && it != uses.end()) ++it->second;
      word.clear();
    }
  };
  for (const WriterEntry& e : contents.entries) {
    count(e.text);
    count(e.extended);
  }
  std::vector<SuggestionIndex::HeadWord> out;
  for (const WriterEntry& e : contents.entries)
    out.push_back({AnsiToUtf8(e.headWord.data(), e.headWord.size()),
                   std::log2(1.0 + uses[lower(e.headWord)]) +
                       2 * std::log2(1.0 + SensesOf(e.text, e.extended))});
  return out;
}

// Texts where counting by eight bytes at a time could go wrong: words at
// a text's start and end, words of 7, 8 and 9 letters and longer (up to
// 30), runs cut
// by bytes above 127 and by control bytes, sense markers in every place
// of an eight-byte word and in the tail.
TEST(SuggestRead, CommonnessIsTheCountOfEveryWordOfEveryText) {
  test::TempDir dir;
  std::vector<WriterEntry> entries = {
      {"absolutely",
       "\x01" "1. absolutely ABSOLUTELY absolutelyx "
       "absolutelyabsolutelyabsolutely absolutely, Absolutely.absolutely",
       false, ""},
      {"Bush", "bush\x19" "bUsh", true, "bush, Bush; bushes 2. a bush"},
      {"bush", "\x02" "x bush\x03" "bush\x04", false, ""},
      {"caf\xE9", "cafe caf\xE9 caf\xE9s cafeteria", false, ""},
      {"e.g.", "e.g. eg e g", false, ""},
      {"eight", "eight.eight,eight;eight" "\x05" "eight" "\x14" "eight", true,
       "eighteight eight"},
      {"letters", "lettersletters letters7 7letters Letters", false, ""},
      {"nineteen", "nineteen" "\x15" "nineteen nineteens nineteen", false, ""},
      {"seventy", "a seventy b seventy" "\x19" "seventy", true, "seventy"},
      {"the", "the\xA0the the\xFFthe THE tHe ........the 123456789the", false,
       ""},
      {"x", "........the x", true, "12345678x"},
      {"zebra crossing", "zebra crossing zebra", true, "0. 10. 3.x 4. zebra"},
  };
  std::string bytes;
  WriterError writeError;
  WriterOptions options;
  options.kind = 1;
  ASSERT_TRUE(WriteDictionary(entries, options, &bytes, &writeError));
  const std::string path = dir.File("words.dic");
  test::WriteBytes(path, bytes);

  std::vector<SuggestionIndex::HeadWord> got;
  std::string error;
  ASSERT_TRUE(ReadHeadWordsForSuggestions(path, &got, &error)) << error;
  const std::vector<SuggestionIndex::HeadWord> want = CountedPlainly(path);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(want[i].utf8);
    EXPECT_EQ(got[i].utf8, want[i].utf8);
    EXPECT_EQ(got[i].commonness, want[i].commonness);
  }

  // A file cut short is refused, as the reader refuses it.
  test::WriteBytes(path, bytes.substr(0, bytes.size() - 40));
  DictContents contents;
  std::string readerError;
  EXPECT_FALSE(ReadDictionaryFile(path, &contents, &readerError));
  EXPECT_FALSE(ReadHeadWordsForSuggestions(path, &got, &error));
  EXPECT_EQ(error, readerError);
}

}  // namespace
}  // namespace lexora::tools
