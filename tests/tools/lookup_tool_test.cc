// lexora lookup, run as a user runs it: words in, texts and an exit status
// out, on dictionaries written by our writer.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs tool with args, standard input read from the file in, in code
// page cp.
RunResult RunToolFrom(const std::string& tool,
                      const std::vector<std::string>& args,
                      const std::string& in, const char* cp = "1252") {
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", cp}};
  options.inputFile = in;
  return RunProgram(tool, args, options);
}

// Runs tool with args and the given standard input, in code page cp.
RunResult RunTool(const std::string& tool,
                  const std::vector<std::string>& args,
                  const std::string& input = "", const char* cp = "1252") {
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", cp}};
  options.input = input;
  return RunProgram(tool, args, options);
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    lines.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// JSON lines with the keys that follow the six first ones ("match",
// "suggestions") taken off: what scripts written for those six read.
std::string FirstKeys(const std::string& out) {
  std::string kept;
  for (const std::string& line : Lines(out)) {
    const size_t more = line.rfind(", \"match\": ");
    kept += (more == std::string::npos ? line : line.substr(0, more) + "}") +
            "\n";
  }
  return kept;
}

std::string Json(const std::string& word, bool found, const std::string& title,
                 const std::string& phonetic, const std::string& explain,
                 const std::string& extended = "") {
  return "{\"word\": \"" + word + "\", \"found\": " +
         (found ? "true" : "false") + ", \"title\": \"" + title +
         "\", \"phonetic\": \"" + phonetic + "\", \"explain\": \"" + explain +
         "\", \"extended\": \"" + extended + "\"}";
}

// Texts in code page 1252: 0xE6 is U+00E6, 0xE9 U+00E9.
std::vector<WriterEntry> EnglishEntries() {
  return {
      Entry("hello", "\x19he'lou\x19\x01greeting\x1a;\x02hail"s),
      LinkedEntry("run", "\x19r\xE6n\x19\x05move fast\x01" "a spell of running"s,
                  "ran, run; runs"),
      Entry("baby", "\x01" "a very young child"),
      Entry("church", "\x01" "a building for worship"),
      Entry("stop", "\x06" "cease\x01" "a halt"),
      Entry("wolf", "\x01" "a wild dog"),
      Entry("about", "\x0e" "concerning"),
      Entry("abound", "\x05" "be plentiful"),
      Entry("caf\xE9", "\x01" "a small restaurant"),
      LinkedEntry("quote", "\x01odd bytes", "tab\there \"q\" back\\slash\nnew\x01"),
  };
}

const std::string kHello[] = {"hello", "he'lou", "n.greeting...;v.hail;"};
const std::string kRun[] = {"run", "r\xC3\xA6n",
                            "vi.move fast;n.a spell of running;",
                            "ran, run; runs"};

class LookupToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriterOptions options;
    options.kind = 1;
    options.codePage = 1252;
    dict_ = WriteDictFile(dir_, "words.dic", EnglishEntries(), options);
  }

  RunResult Lookup(std::vector<std::string> args,
                   const std::string& input = "") {
    args.insert(args.begin(), {"lookup", "--dict", dict_});
    return RunTool(LEXORA_TOOL_PATH, args, input);
  }

  TempDir dir_;
  std::string dict_;
};

TEST_F(LookupToolTest, JsonForStoredInflectedAndVariantWords) {
  const RunResult r = Lookup({"--json", "hello", "Hello", "abouq", "running",
                              "babies", "churches", "stopped", "wolves",
                              "RUNNING", "caf\xC3\xA9", "CAF\xC3\x89"});
  // abouq and CAFÉ are only guessed: the status says so, the JSON
  // keeps found as the component gives it.
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> want = {
      Json("hello", true, kHello[0], kHello[1], kHello[2]),
      Json("Hello", true, kHello[0], kHello[1], kHello[2]),
      // Flag 0 takes the nearest head word.
      Json("abouq", true, "about", "", "prep.concerning;"),
      Json("running", true, kRun[0], kRun[1], kRun[2], kRun[3]),
      Json("babies", true, "baby", "", "n.a very young child;"),
      Json("churches", true, "church", "", "n.a building for worship;"),
      Json("stopped", true, "stop", "", "vt.cease;n.a halt;"),
      Json("wolves", true, "wolf", "", "n.a wild dog;"),
      Json("RUNNING", true, kRun[0], kRun[1], kRun[2], kRun[3]),
      Json("caf\xC3\xA9", true, "caf\xC3\xA9", "", "n.a small restaurant;"),
      // Only A-Z are folded: 0xC9 is not 0xE9, so the nearest head word
      // answers.
      Json("CAF\xC3\x89", true, "caf\xC3\xA9", "", "n.a small restaurant;"),
  };
  EXPECT_EQ(Lines(FirstKeys(r.out)), want);
}

TEST_F(LookupToolTest, NotFoundKeepsTheLastFoundTexts) {
  struct Case {
    const char* flag;
    std::vector<std::string> words;
    std::vector<std::string> lines;
    int status;
  };
  const Case cases[] = {
      {"1",
       {"running", "HELLO", "abouq", "hello"},
       {Json("running", true, kRun[0], kRun[1], kRun[2], kRun[3]),
        Json("HELLO", false, kRun[0], kRun[1], kRun[2], kRun[3]),
        Json("abouq", false, kRun[0], kRun[1], kRun[2], kRun[3]),
        Json("hello", true, kHello[0], kHello[1], kHello[2])},
       1},
      {"2",
       {"HELLO", "abouq", "Running"},
       {Json("HELLO", true, kHello[0], kHello[1], kHello[2]),
        Json("abouq", false, kHello[0], kHello[1], kHello[2]),
        Json("Running", true, kRun[0], kRun[1], kRun[2], kRun[3])},
       1},
      // The low 16 bits count: 65538 is flag 2.
      {"65538",
       {"HELLO", "Running"},
       {Json("HELLO", true, kHello[0], kHello[1], kHello[2]),
        Json("Running", true, kRun[0], kRun[1], kRun[2], kRun[3])},
       0},
      // Flags 3 and above find nothing.
      {"3",
       {"hello"},
       {Json("hello", false, "", "", "")},
       1},
      {"-1",
       {"hello", ""},
       {Json("hello", false, "", "", ""), Json("", false, "", "", "")},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    std::vector<std::string> args = {"--json", "--flag", c.flag, "--"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const RunResult r = Lookup(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(Lines(FirstKeys(r.out)), c.lines);
  }
}

TEST_F(LookupToolTest, WordsFromStandardInput) {
  // CR LF endings, an empty line, bytes that are not UTF-8, a word that
  // begins with a character no head word can begin with, and a last line
  // without its line feed.
  const RunResult r = Lookup(
      {"--json"}, "hello\r\n\nrunning\n\xFF" "abc\n\xE4\xB8\xAD\nwolves");
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> want = {
      Json("hello", true, kHello[0], kHello[1], kHello[2]),
      Json("", false, kHello[0], kHello[1], kHello[2]),
      Json("running", true, kRun[0], kRun[1], kRun[2], kRun[3]),
      Json("\xEF\xBF\xBD" "abc", false, kRun[0], kRun[1], kRun[2], kRun[3]),
      Json("\xE4\xB8\xAD", false, kRun[0], kRun[1], kRun[2], kRun[3]),
      Json("wolves", true, "wolf", "", "n.a wild dog;"),
  };
  EXPECT_EQ(Lines(FirstKeys(r.out)), want);

  const RunResult none = Lookup({"--json"}, "");
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
}

// A script that writes a word and waits for its answer before it writes
// the next gets each answer while the tool waits for more words: answers
// gather only while the next word is already at hand.
TEST_F(LookupToolTest, EachAnswerComesBeforeTheNextWordIsRead) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    execl(LEXORA_TOOL_PATH, LEXORA_TOOL_PATH, "lookup", "--json", "--dict",
          dict_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // One line of output, or what came within 20 seconds.
  auto readLine = [&out] {
    std::string line;
    char c;
    pollfd p = {out[0], POLLIN, 0};
    while (poll(&p, 1, 20000) == 1 && read(out[0], &c, 1) == 1 && c != '\n')
      line += c;
    return line;
  };
  for (const std::string word : {"hello", "abouq", "babies"}) {
    SCOPED_TRACE(word);
    const std::string asked = word + "\n";
    ASSERT_EQ(write(in[1], asked.data(), asked.size()),
              static_cast<ssize_t>(asked.size()));
    EXPECT_EQ(readLine().rfind("{\"word\": \"" + word + "\"", 0), 0u);
  }
  close(in[1]);
  EXPECT_EQ(readLine(), "");
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);  // abouq is only guessed
}

// The exit status tells whether every word was answered: its own entry,
// the entry of the word but for case or of a form it reduces to. A guess
// (the nearest head word) counts as a miss, whatever the flag.
TEST_F(LookupToolTest, ExitStatusSaysWhetherEveryWordWasAnswered) {
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"hello"}, 0},
      {{"Hello"}, 0},
      {{"running"}, 0},
      {{"--flag", "2", "WOLVES"}, 0},
      {{"hello", "running", "Hello"}, 0},
      {{"abouq"}, 1},
      {{"hello", "abouq"}, 1},
      {{"--flag", "1", "Hello"}, 1},
      {{"--", ""}, 1},
      {{"--json", "abouq"}, 1},
      {{"--json", "hello", "churches"}, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Lookup(c.args).status, c.status);
  }
  // The same through standard input.
  EXPECT_EQ(Lookup({}, "hello\nrunning\n").status, 0);
  EXPECT_EQ(Lookup({}, "hello\nabouq\n").status, 1);
}

// The empty word means nothing a person may have meant: nothing is
// suggested for it, though one-letter head words are within two edits.
TEST_F(LookupToolTest, NothingIsSuggestedForTheEmptyWord) {
  const std::string dict = WriteDictFile(
      dir_, "letters.dic",
      {Entry("a", "\x0a" "one"), Entry("I", "\x12" "me"),
       Entry("ox", "\x01" "a bull")});
  const RunResult r = RunTool(LEXORA_TOOL_PATH, {"-d", dict, "--", ""});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ": not found\n");
  const RunResult json = RunTool(LEXORA_TOOL_PATH, {"-d", dict, "--json"}, "\n");
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find("\"match\": \"none\", \"suggestions\": []}\n"),
            std::string::npos)
      << json.out;
  // Nor does lexora suggest suggest any.
  const RunResult suggest =
      RunTool(LEXORA_TOOL_PATH, {"suggest", "-d", dict, "--", ""});
  EXPECT_EQ(suggest.status, 1);
  EXPECT_EQ(suggest.out, ":\n");
  // A word of one letter still gets them.
  EXPECT_NE(RunTool(LEXORA_TOOL_PATH, {"-d", dict, "--flag", "1", "b"})
                .out.find("did you mean: a"),
            std::string::npos);
}

TEST_F(LookupToolTest, UnreadableStandardInputIsAnError) {
  // A folder opens for reading, but every read of it fails.
  const RunResult r = RunToolFrom(LEXORA_TOOL_PATH,
                                  {"lookup", "--json", "--dict", dict_},
                                  dir_.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("standard input"), std::string::npos) << r.err;
}

TEST_F(LookupToolTest, JsonEscapesControlCharacters) {
  const RunResult r = Lookup({"--json", "quote"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FirstKeys(r.out), Json("quote", true, "quote", "", "n.odd bytes;",
                        "tab\\there \\\"q\\\" back\\\\slash\\nnew\\u0001") +
                       "\n");
}

// How each title was reached, and what a word that is only near a head
// word, or near none, may have meant.
TEST_F(LookupToolTest, MatchSaysHowTheTitleWasReached) {
  const struct {
    const char* word;
    const char* flag;
    const char* tail;  // the keys after the first six
  } cases[] = {
      {"hello", "0", R"("match": "exact", "suggestions": [])"},
      {"Hello", "0", R"("match": "case", "suggestions": [])"},
      {"Hello", "2", R"("match": "case", "suggestions": [])"},
      {"running", "0", R"("match": "inflected", "suggestions": [])"},
      {"Running", "2", R"("match": "inflected", "suggestions": [])"},
      // Reduced to RUN, which flag 1 does not take for run.
      {"RUNNING", "1", R"("match": "none", "suggestions": [])"},
      {"wolves", "2", R"("match": "inflected", "suggestions": [])"},
      // Only the nearest head word: never an exact or inflected match.
      {"abouq", "0", R"("match": "nearest", "suggestions": ["about"])"},
      {"CAF\xC3\x89", "0",
       "\"match\": \"nearest\", \"suggestions\": [\"caf\xC3\xA9\"]"},
      {"cafe", "0",
       "\"match\": \"nearest\", \"suggestions\": [\"caf\xC3\xA9\"]"},
      {"abouq", "1", R"("match": "none", "suggestions": ["about"])"},
      {"Hello", "1", R"("match": "none", "suggestions": ["hello"])"},
      {"xyzzy", "2", R"("match": "none", "suggestions": [])"},
      {"", "0", R"("match": "none", "suggestions": [])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " --flag " + c.flag);
    const RunResult r = Lookup({"--json", "--flag", c.flag, "--", c.word});
    ASSERT_LE(r.status, 1) << r.err;
    const size_t tail = r.out.rfind(", \"match\": ");
    ASSERT_NE(tail, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(tail), std::string(", ") + c.tail + "}\n");
  }
}

TEST_F(LookupToolTest, ReadableOutputSetsGuessesApart) {
  const RunResult r = Lookup({"abouq", "RUNNING", "xyzzy"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out,
            "abouq: not in the dictionary; the nearest head word is about\n"
            "  did you mean: about?\n"
            "RUNNING -> run  /r\xC3\xA6n/\n"
            "  vi. move fast\n"
            "  n. a spell of running\n"
            "  extended:\n"
            "    ran, run; runs\n"
            "xyzzy: not found\n");
}

TEST_F(LookupToolTest, ReadableOutput) {
  const RunResult r = Lookup({"hello", "running", "--flag", "1", "abouq"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out,
            "hello  /he'lou/\n"
            "  n. greeting...\n"
            "  v. hail\n"
            "running -> run  /r\xC3\xA6n/\n"
            "  vi. move fast\n"
            "  n. a spell of running\n"
            "  extended:\n"
            "    ran, run; runs\n"
            "abouq: not found\n"
            "  did you mean: about?\n");
  EXPECT_EQ(r.err, "");

  // Control characters of a dictionary never reach the terminal.
  const RunResult q = Lookup({"quote"});
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.out.find('\x01'), std::string::npos);
  EXPECT_NE(q.out.find("    new?\n"), std::string::npos) << q.out;
}

TEST_F(LookupToolTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--flag", "abc", "hello"},
      {"--flag", "2147483648", "hello"},
      {"--flag", "-2147483649", "hello"},
      {"--flag", "", "hello"},
      {"--flag", "0x10", "hello"},
      {"--flag", " 1", "hello"},
      {"--bogus", "hello"},
      {"hello", "--flag"},
      {"--json=1", "hello"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const RunResult r = Lookup(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("lexora lookup:"), std::string::npos);
  }
  const RunResult ok = Lookup({"--flag=-2147483648", "--flag", "2147483647",
                               "--flag", "+0", "hello"});
  EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST_F(LookupToolTest, UnopenableDictionaryNamesThePath) {
  const std::string missing = dir_.File("missing.dic");
  const std::string notDict = dir_.File("text.dic");
  WriteBytes(notDict, "this is not a dictionary");
  for (const std::string& path : {missing, notDict}) {
    SCOPED_TRACE(path);
    const RunResult r = RunTool(LEXORA_TOOL_PATH,
                                {"lookup", "--dict", path, "hello"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  }
}

TEST_F(LookupToolTest, HelpDescribesEveryOption) {
  const RunResult r = RunTool(LEXORA_TOOL_PATH, {"lookup", "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--dict", "--flag", "--json", "--help", "WORD"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  const RunResult all = RunTool(LEXORA_TOOL_PATH, {"--help"});
  EXPECT_NE(all.out.find("lookup"), std::string::npos);
}

TEST(LookupDefaultTest, DefaultDictionaryIsTheOneNextToTheTool) {
  TempDir dir;
  const fs::path tool = fs::path(dir.path()) / "lexora";
  fs::copy_file(LEXORA_TOOL_PATH, tool);
  fs::copy_file(LEXORA_XFILE_PATH,
                fs::path(dir.path()) / fs::path(LEXORA_XFILE_PATH).filename());

  const RunResult missing = RunTool(tool.string(), {"lookup", "hello"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find(dir.File("dmlex.dic")), std::string::npos)
      << missing.err;

  WriteDictFile(dir, "dmlex.dic", {Entry("hello", "\x01greeting")});
  const RunResult found =
      RunTool(tool.string(), {"lookup", "--json", "hello"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(FirstKeys(found.out), Json("hello", true, "hello", "", "n.greeting;") + "\n");
}

// The default dictionary's path is built in 260 bytes, its NUL included,
// from the tool's own path: a folder too deep for it is refused, never
// cut to a path that could name another file.
TEST(LookupDefaultTest, DefaultPathMustFitItsRoom) {
  struct Case {
    const char* name;
    // Lengths of the folder names below the temporary folder; 0 fills the
    // path up to the length given.
    std::vector<size_t> names;
    size_t folderLength;  // with its final '/'
    int status;
  };
  const Case cases[] = {
      {"path_fills_the_room", {0}, 250, 0},  // 250 + 9 bytes and the NUL
      {"path_one_byte_too_long", {0}, 251, 2},
      {"tool_name_too_long", {0}, 255, 2},   // 255 + "lexora" is 261 bytes
      // The tool's name, cut to 259 bytes, would end inside the deep
      // folder's name, and its last '/' would name the outer folder, which
      // holds a dictionary too.
      {"cut_name_names_the_outer_folder", {100, 200}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string folder = dir.path() + "/";
    std::string outer;
    for (const size_t n : c.names) {
      outer = folder;
      if (n != 0) {
        folder += std::string(n, 'd') + "/";
        continue;
      }
      // Names of at most 100 bytes up to the wanted length.
      ASSERT_LT(folder.size() + 2, c.folderLength) << "temporary folder too deep";
      while (folder.size() < c.folderLength) {
        const size_t left = c.folderLength - folder.size();
        const size_t name =
            left <= 101 ? left - 1 : std::min<size_t>(100, left - 3);
        folder += std::string(name, 'd') + "/";
      }
    }
    if (c.folderLength != 0) {
      ASSERT_EQ(folder.size(), c.folderLength);
    }
    fs::create_directories(folder);
    fs::copy_file(LEXORA_TOOL_PATH, folder + "lexora");
    fs::copy_file(LEXORA_XFILE_PATH,
                  folder + fs::path(LEXORA_XFILE_PATH).filename().string());
    const std::string bytes = WriteDictBytes({Entry("hello", "\x01greeting")});
    WriteBytes(folder + "dmlex.dic", bytes);
    WriteBytes(outer + "dmlex.dic", bytes);

    const RunResult r =
        RunTool(folder + "lexora", {"lookup", "--json", "hello"});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(FirstKeys(r.out), Json("hello", true, "hello", "", "n.greeting;") + "\n");
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find("dmlex.dic"), std::string::npos) << r.err;
    }
  }
}

// Two characters of code page 936 and their UTF-8 forms.
const std::string kZhongGbk = "\xD6\xD0";
const std::string kWenGbk = "\xCE\xC4";
const std::string kZhong = "\xE4\xB8\xAD";
const std::string kWen = "\xE6\x96\x87";

TEST(LookupCodePageTest, DoubleByteTextsIn936) {
  TempDir dir;
  std::string longPhonetic;
  for (int i = 0; i < 40; ++i) longPhonetic += kZhongGbk;
  WriterOptions options;
  options.kind = 1;
  options.codePage = 936;
  const std::string dict = WriteDictFile(
      dir, "zh.dic",
      {LinkedEntry("run", "\x19" + kZhongGbk + "\x19\x05" + kZhongGbk +
                              kWenGbk + "\x1a;" + kWenGbk,
                   "ran " + kWenGbk),
       Entry("long", "\x19" + longPhonetic + "\x19\x01x"),
       Entry("baby", "\x01" + kWenGbk),
       // Head words begin in English; what follows may be double-byte.
       Entry("zh" + kZhongGbk + kWenGbk, "\x01" + kWenGbk)},
      options);
  const RunResult r = RunTool(
      LEXORA_TOOL_PATH,
      {"lookup", "--json", "--dict", dict, "running", "babies",
       kZhong + kWen, "RUNNING", "long", "ZH" + kZhong + kWen},
      "", "936");
  EXPECT_EQ(r.status, 1) << r.err;
  std::string cut;
  for (int i = 0; i < 31; ++i) cut += kZhong;  // 62 of the field's 63 bytes
  const std::vector<std::string> want = {
      Json("running", true, "run", kZhong, "vi." + kZhong + kWen + "...;" + kWen,
           "ran " + kWen),
      Json("babies", true, "baby", "", "n." + kWen + ";"),
      Json(kZhong + kWen, false, "baby", "", "n." + kWen + ";"),
      Json("RUNNING", true, "run", kZhong, "vi." + kZhong + kWen + "...;" + kWen,
           "ran " + kWen),
      Json("long", true, "long", cut, "n.x;"),
      Json("ZH" + kZhong + kWen, true, "zh" + kZhong + kWen, "", "n." + kWen + ";"),
  };
  EXPECT_EQ(Lines(FirstKeys(r.out)), want);
}

// A double-byte character that straddles the end of the phonetic text
// (63 bytes) or the explanation (255) is left out, and nothing later takes
// the byte it leaves free: not the text of a second phonetic run, not a
// sense group's closing ";".
TEST(LookupCodePageTest, FieldCutAt936CharacterTakesNothingMore) {
  TempDir dir;
  WriterOptions options;
  options.kind = 1;
  options.codePage = 936;
  const std::string dict = WriteDictFile(
      dir, "cut.dic",
      {Entry("phon",
             "\x19" + std::string(62, 'a') + kZhongGbk + "\x01x\x19" "d"),
       Entry("expl", "\x01" + std::string(252, 'y') + kZhongGbk)},
      options);
  const RunResult r =
      RunTool(LEXORA_TOOL_PATH,
              {"lookup", "--json", "--dict", dict, "phon", "expl"}, "", "936");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> want = {
      Json("phon", true, "phon", std::string(62, 'a'), "n.x;"),
      Json("expl", true, "expl", "", "n." + std::string(252, 'y')),
  };
  EXPECT_EQ(Lines(FirstKeys(r.out)), want);
}

}  // namespace
}  // namespace lexora::test
