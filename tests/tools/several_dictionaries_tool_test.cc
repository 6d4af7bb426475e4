// lexora lookup and suggest over several dictionaries: -d given more than
// once, or LEXORA_DICT as a list. An exact answer from any dictionary
// (the earliest first) comes before a case answer, which comes before an
// inflected one, which comes before a guess.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"
#include "writer/dict_writer.h"

namespace lexora {
namespace {

using test::Entry;
using test::RunProgram;
using test::RunResult;

// Fixture that writes two small dictionaries into a temporary directory and runs the lexora tool
// on them, so each test can compare its output against known head words.
class SeveralDictionariesTest : public ::testing::Test {
 protected:
  // The two dictionaries overlap on purpose: "walk" is in both, "term" is exact only in the second
  // ("Term" in the first differs by case), "run" and "zebra" are only in the first, and "Running"
  // and "zebras" are only in the second. In the expected outputs, a leading \x01 in an explanation
  // shows as "n." and \x02 as "v.".
  void SetUp() override {
    WriterOptions o;
    o.kind = 1;
    o.codePage = 1252;
    // first_ and second_ hold the written paths, which the tests pass to -d and also search for in
    // the output to tell which dictionary answered.
    first_ = test::WriteDictFile(
        dir_, "first.dic",
        {Entry("Term", "\x01" "first: a proper name"),
         Entry("walk", "\x02" "first: go on foot"),
         Entry("run", "\x02" "first: move fast"),
         Entry("zebra", "\x01" "first: a striped animal")},
        o);
    second_ = test::WriteDictFile(
        dir_, "second.dic",
        {Entry("term", "\x01" "second: a word"),
         Entry("walk", "\x02" "second: go on foot"),
         Entry("Running", "\x01" "second: a proper name"),
         Entry("zebras", "\x01" "second: more than one")},
        o);
  }

  RunResult Lexora(std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
    test::RunOptions options;
    // Every run gets LEXORA_CODEPAGE set to 1252, the same code page the dictionaries were written
    // with; the caller's variables are appended after it.
    options.env = {{"LEXORA_CODEPAGE", "1252"}};
    options.env.insert(options.env.end(), env.begin(), env.end());
    return RunProgram(LEXORA_TOOL_PATH, args, options);
  }

  test::TempDir dir_;
  std::string first_, second_;
};

// The same word list is looked up across both dictionaries in -d order, and each answer must
// report its kind of match, its explanation and the dictionary it came from.
TEST_F(SeveralDictionariesTest, EachKindOfAnswerBeforeTheNext) {
  struct Case {
    const char* word;
    const char* match;
    const char* text;  // the answer's explanation
    bool fromFirst;
  };
  const Case cases[] = {
      // exact in the second before case in the first
      {"term", "exact", "n.second: a word;", false},
      // exact in both: the first
      {"walk", "exact", "v.first: go on foot;", true},
      // case in the second before inflected in the first
      {"running", "case", "n.second: a proper name;", false},
      // inflected in the first ("zebras" is the second's own head word)
      {"zebras", "exact", "n.second: more than one;", false},
      {"runs", "inflected", "v.first: move fast;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const RunResult r =
        Lexora({"lookup", "--json", "-d", first_, "-d", second_, c.word});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("\"match\": \"") + c.match + "\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(std::string("\"explain\": \"") + c.text + "\""),
              std::string::npos)
        << r.out;
    // Each JSON answer must end with an empty suggestions list, then the path of the dictionary
    // that answered, then a newline; this pins down the source of the answer as well as the key
    // order.
    EXPECT_NE(r.out.find("\"suggestions\": [], \"dictionary\": \"" +
                         (c.fromFirst ? first_ : second_) + "\"}\n"),
              std::string::npos)
        << r.out;
  }
}

// With no subcommand the tool looks words up. One word that only gets a guess makes the exit
// status 1 even though "walk" is found. The nearest head word comes from the first dictionary, but
// the suggestions are merged from both.
TEST_F(SeveralDictionariesTest, GuessesAndMissesExitWith1) {
  const RunResult r = Lexora({"-d", first_, "-d", second_, "zebrs", "walk"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("zebrs: not in the dictionaries; the nearest head word "
                       "is zebra (in " + first_ + ")\n"
                       "  did you mean: zebra, zebras?\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("From " + first_ + ":\nwalk\n  v. first: go on foot\n"),
            std::string::npos)
      << r.out;
  // A word that no dictionary matches gives the match "none" and an empty dictionary path.
  const RunResult json =
      Lexora({"lookup", "--json", "--flag", "1", "-d", first_, "-d", second_,
              "qqqq"});
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find("\"match\": \"none\""), std::string::npos);
  EXPECT_NE(json.out.find("\"dictionary\": \"\"}"), std::string::npos)
      << json.out;
}

// With --all, every dictionary's answer is printed for each word, taking the words in argument
// order and the dictionaries in -d order. A case match shows the stored head word, as in "term ->
// Term".
TEST_F(SeveralDictionariesTest, AllShowsEveryDictionarysAnswer) {
  const RunResult r =
      Lexora({"-d", first_, "-d", second_, "--all", "walk", "term"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "From " + first_ + ":\nwalk\n  v. first: go on foot\n"
            "From " + second_ + ":\nwalk\n  v. second: go on foot\n"
            "From " + first_ + ":\nterm -> Term\n  n. first: a proper name\n"
            "From " + second_ + ":\nterm\n  n. second: a word\n");
  const RunResult json =
      Lexora({"lookup", "--all", "--json", "-d", first_, "-d", second_, "walk"});
  // The first "dictionary" key in the output must belong to first_, and another JSON object must
  // start on the next line.
  EXPECT_EQ(json.out.find("\"dictionary\": \"" + first_ + "\"}\n{"),
            json.out.find("\"dictionary\""))
      << json.out;
  EXPECT_NE(json.out.find("\"dictionary\": \"" + second_ + "\"}\n"),
            std::string::npos);
}

TEST_F(SeveralDictionariesTest, TheListInLexoraDictAndMergedSuggestions) {
  // LEXORA_DICT takes a colon-separated list. "term" is answered from the second entry because its
  // exact match beats the first entry's case match.
  const RunResult r =
      Lexora({"term"}, {{"LEXORA_DICT", first_ + ":" + second_}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("From " + second_ + ":\nterm\n"), std::string::npos)
      << r.out;
  // A subcommand on one dictionary takes the first of the list.
  for (const char* one : {"info", "check"}) {
    const RunResult r1 =
        Lexora({one}, {{"LEXORA_DICT", first_ + ":" + second_}});
    EXPECT_EQ(r1.status, 0) << one << ": " << r1.err;
    EXPECT_NE(r1.out.find(first_), std::string::npos) << one << ": " << r1.out;
    EXPECT_EQ(r1.out.find(second_), std::string::npos) << one << ": " << r1.out;
  }
  // suggest merges the suggestions from both dictionaries into one line per word.
  const RunResult s =
      Lexora({"suggest", "-d", first_, "-d", second_, "zebrs", "wakl"});
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, "zebrs: zebra, zebras\nwakl: walk\n");
  // A dictionary that cannot be opened gives exit status 2, even though the first one could
  // answer, and its path appears on stderr.
  const RunResult missing =
      Lexora({"-d", first_, "-d", dir_.File("none.dic"), "term"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.dic"), std::string::npos) << missing.err;
}

// The set follows the rules of one dictionary: a dictionary that cannot
// be opened is told in the words every subcommand uses, with exit status
// 2, and the empty word gets no suggestions.
TEST_F(SeveralDictionariesTest, OneWordingAndNoSuggestionsForTheEmptyWord) {
  const std::string none = dir_.File("none.dic");
  const struct {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-d", first_, "-d", none, "term"}, {}, 2, "",
       "lexora lookup: cannot open dictionary '" + none + "': no such file\n"},
      {{"lookup", "--all", "-d", none, "term"}, {}, 2, "",
       "lexora lookup: cannot open dictionary '" + none + "': no such file\n"},
      {{"suggest", "-d", none, "-d", first_, "term"}, {}, 2, "",
       "lexora suggest: cannot open dictionary '" + none + "': no such file\n"},
      {{"term"}, {{"LEXORA_DICT", first_ + ":" + none}}, 2, "",
       "lexora lookup: cannot open dictionary '" + none + "': no such file\n"},
      {{"-d", first_, "-d", second_, "--flag", "1", ""}, {}, 1,
       ": not found\n", ""},
      {{"suggest", "-d", first_, "-d", second_, "", "zebrs"}, {}, 1,
       ":\nzebrs: zebra, zebras\n", ""},
  };
  // Status, stdout and stderr are all compared exactly. A missing dictionary produces no stdout,
  // wherever it sits in the list, and the error message names the subcommand. The empty word
  // prints ": not found" for lookup and a bare ":" for suggest, which then goes on to the next
  // word.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult r = Lexora(c.args, c.env);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // In JSON the empty word must also come with an empty suggestions list.
  const RunResult json =
      Lexora({"--json", "-d", first_, "-d", second_, "--flag", "1", ""});
  EXPECT_NE(json.out.find("\"suggestions\": []"), std::string::npos)
      << json.out;
}

}  // namespace
}  // namespace lexora
