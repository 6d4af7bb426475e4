// lexora browse, run as a user runs it: arguments in, lines and an exit
// status out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

namespace fs = std::filesystem;

// Runs tool with args under the default code page 1252.
RunResult RunTool(const std::string& tool,
                  const std::vector<std::string>& args) {
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", "1252"}};
  options.inputFile = "/dev/null";
  return RunProgram(tool, args, options);
}

// Head words in the stored order; the file holds them in code page 1252.
std::vector<WriterEntry> FixtureEntries() {
  std::vector<WriterEntry> entries;
  for (const char* w : {"zero", "zebra", "young", "cat", "caf\xE9", "abstruse",
                        "abstract", "abstain", "about", "abound", "ab ", "Ab",
                        "a"})
    entries.push_back(Entry(w, std::string("\x01") + "text of " + w));
  return entries;
}

class BrowseToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dict_ = WriteDictFile(dir_, "words.dic", FixtureEntries());
  }

  RunResult Browse(std::vector<std::string> args) {
    args.insert(args.begin(), "browse");
    return RunTool(LEXORA_TOOL_PATH, args);
  }

  TempDir dir_;
  std::string dict_;
};

struct BrowseCase {
  std::vector<std::string> args;  // after "--dict PATH"
  std::string out;
};

TEST_F(BrowseToolTest, PrintsHeadWordsFromTheAnsweringOne) {
  const BrowseCase cases[] = {
      {{"abstract", "--count", "3"}, "abstract\nabstruse\ncaf\xC3\xA9\n"},
      {{"--reverse", "--count", "3", "abstract"}, "abstract\nabstain\nabout\n"},
      // Ten by default.
      {{"a"},
       "a\nAb\nab \nabound\nabout\nabstain\nabstract\nabstruse\ncaf\xC3\xA9\n"
       "cat\n"},
      {{"--count", "1", "young"}, "young\n"},
      // Not stored: the head word that answers it comes first.
      {{"--count", "2", "abstb"}, "abstract\nabstruse\n"},
      // Trailing blanks are kept; "ab" is answered by "ab " less its blank,
      // which no entry equals, so the list starts at its block's first word.
      {{"--count", "2", "ab"}, "Ab\nab \n"},
      // UTF-8 in, UTF-8 out; the file holds code page 1252.
      {{"--count", "2", "caf\xC3\xA9"}, "caf\xC3\xA9\ncat\n"},
      // The ends of the dictionary stop the walk early.
      {{"--count", "5", "zebra"}, "zebra\nzero\n"},
      {{"--count", "5", "--reverse", "Ab"}, "Ab\na\n"},
      // After "--" a word may begin with '-'.
      {{"--count", "1", "--", "-x"}, "caf\xC3\xA9\n"},
  };
  for (const BrowseCase& c : cases) {
    std::vector<std::string> args = {"--dict", dict_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(args));
    RunResult r = Browse(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(BrowseToolTest, ADamagedBlockEndsTheWalkWithANote) {
  // The entry of "zebra", alone in its block, now runs one byte past it.
  std::string bytes = ReadBytes(dict_);
  const size_t at = bytes.find("\x05zebra");
  ASSERT_NE(at, std::string::npos);
  bytes[at - 1] = static_cast<char>(bytes[at - 1] + 1);
  WriteBytes(dict_, bytes);

  RunResult r = Browse({"--dict", dict_, "--count", "3", "young"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "young\n");
  EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
}

// Bytes 1586 to 1591 zeroed: in a file with letter sections and no
// preamble they are the size of bucket 'ab' and half that of 'ac' in the
// table of bucket sizes, so that the index records of 'ab' name blocks
// that run backwards or have no bytes. A walk that reaches them, or starts
// among them, stops with a message and exit status 2 rather than end as at
// the dictionary's last word.
TEST(BrowseDamagedIndexTest, AnIndexRecordThatNamesNoBlockStopsTheWalk) {
  TempDir dir;
  std::vector<WriterEntry> entries;
  for (const char* w : {".22", ".38", "aardvark", "aback", "abacus",
                        "abandon", "abase", "abbey", "acorn", "act", "bad",
                        "cat"})
    entries.push_back(Entry(w, std::string("\x01") + "text of " + w));
  WriterOptions withLetterSections;
  withLetterSections.kind = 1;
  const std::string path =
      WriteDictFile(dir, "index.dic", entries, withLetterSections);
  std::string bytes = ReadBytes(path);
  ASSERT_EQ(RunTool(LEXORA_TOOL_PATH, {"browse", "-d", path, "--count",
                                       "100000", ".22"})
                .out,
            ".22\n.38\naardvark\naback\nabacus\nabandon\nabase\nabbey\n"
            "acorn\nact\nbad\ncat\n");
  const size_t zeroed = 1586;
  ASSERT_LT(zeroed + 6, bytes.size());
  bytes.replace(zeroed, 6, 6, '\0');
  WriteBytes(path, bytes);

  struct Case {
    const char* word;
    std::string out;
  };
  const Case cases[] = {
      // The walk reaches the last record of 'ab', whose block ends where
      // the bucket's data now does, at its start.
      {".22", ".22\n.38\naardvark\naback\nabacus\nabandon\nabase\n"},
      {"abandon", "abandon\nabase\n"},
      // The walk starts at that record.
      {"abbey", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const RunResult r = RunTool(
        LEXORA_TOOL_PATH, {"browse", "-d", path, "--count", "100000", c.word});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "lexora browse: stopped: '" + path +
                         "' can no longer be read\n");
  }
}

TEST_F(BrowseToolTest, NoAnsweringHeadWordExitsOne) {
  RunResult r = Browse({"--dict", dict_, "zzz"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("zzz"), std::string::npos) << r.err;
}

TEST_F(BrowseToolTest, UsageErrorsExitTwo) {
  const std::vector<std::string> cases[] = {
      {},
      {"--dict", dict_},
      {"--dict", dict_, "--count", "0", "a"},
      {"--dict", dict_, "--count", "-3", "a"},
      {"--dict", dict_, "--count", "ten", "a"},
      {"--dict", dict_, "--count", "99999999999", "a"},
      {"--dict", dict_, "a", "--count"},
      {"--dict", dict_, "--bogus", "a"},
      {"--dict", dict_, "a", "b"},
      {"a", "--dict"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    RunResult r = Browse(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
}

TEST_F(BrowseToolTest, ADictionaryThatCannotBeOpenedExitsTwoNamingIt) {
  const std::string missing = dir_.File("missing.dic");
  const std::string empty = dir_.File("empty.dic");
  WriteBytes(empty, "");
  for (const std::string& path : {missing, empty}) {
    SCOPED_TRACE(path);
    RunResult r = Browse({"--dict", path, "a"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  }
}

TEST_F(BrowseToolTest, HelpDescribesTheCommand) {
  RunResult r = Browse({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--dict", "--count", "--reverse"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(BrowseToolTest, WithoutDictUsesTheDefaultDictionaryNextToTheTool) {
  // A copy of the tool (it needs no library of the project's) in a folder
  // of its own: a link would lead back to the build folder.
  const fs::path folder = fs::path(dir_.path()) / "bin";
  fs::create_directory(folder);
  const fs::path tool = folder / fs::path(LEXORA_TOOL_PATH).filename();
  fs::copy_file(LEXORA_TOOL_PATH, tool);

  const std::string expected = (folder / "dmlex.dic").string();
  RunResult missing = RunTool(tool.string(), {"browse", "a"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find(expected), std::string::npos) << missing.err;

  fs::copy_file(dict_, expected);
  RunResult found =
      RunTool(tool.string(), {"browse", "--count", "2", "a"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out, "a\nAb\n");
}

}  // namespace
}  // namespace lexora::test
