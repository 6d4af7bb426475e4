// Every subcommand of lexora reads its command line the same way: an
// option's value after "=" or in the next argument, one form of usage
// error, --help only where nothing before it is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

namespace fs = std::filesystem;

// Runs the built tool with the code page fixed through LEXORA_CODEPAGE and standard input taken
// from /dev/null, so a subcommand that reads standard input meets its end at once instead of
// waiting. Tests that need LEXORA_DICT call RunProgram themselves, without these settings.
RunResult Lexora(const std::vector<std::string>& args) {
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", "1252"}};
  options.inputFile = "/dev/null";
  return RunProgram(LEXORA_TOOL_PATH, args, options);
}

// Two headwords in the source format, each followed by its indented lines. Later tests rely on
// this content: lookup of hello starts with its pronunciation, browse from hello yields hello then
// help, and the lookup of helps shows help with its 'v. aid' line.
const char kSource[] =
    "%kind 1\n"
    "hello\n"
    "  /he'lou/\n"
    "  n. greeting;\n"
    "  = extended\n"
    "help\n"
    "  v. aid\n";

class CommandLineTest : public ::testing::Test {
 protected:
  // Each test gets its own dictionary, built by the tool's own build subcommand. ASSERT_EQ stops
  // the test if the build fails, since every case below opens dict_.
  void SetUp() override {
    source_ = dir_.File("a.src");
    WriteBytes(source_, kSource);
    dict_ = dir_.File("a.dic");
    ASSERT_EQ(Lexora({"build", source_, "-o", dict_}).status, 0);
  }

  // The temporary folder that holds the source, the built dictionary and any output of one test.
  TempDir dir_;
  std::string source_, dict_;
};

// Each case runs one subcommand twice with the same options: once with every value in the next
// argument and once joined by "=". The two runs must agree in status, standard output, standard
// error and any file written with -o.
TEST_F(CommandLineTest, AValueJoinedWithEqualsIsTheValueInTheNextArgument) {
  const std::string out = dir_.File("out");
  struct Case {
    std::vector<std::string> apart, joined;
  };
  const Case cases[] = {
      {{"lookup", "--dict", dict_, "--flag", "1", "--json", "hello"},
       {"lookup", "--dict=" + dict_, "--flag=1", "--json", "hello"}},
      {{"browse", "--dict", dict_, "--count", "2", "--reverse", "help"},
       {"browse", "--dict=" + dict_, "--count=2", "--reverse", "help"}},
      {{"build", "--kind", "1", "--codepage", "936", source_, "-o", out},
       {"build", "--kind=1", "--codepage=936", source_, "-o", out}},
      {{"dump", "--codepage", "1252", dict_, "-o", out},
       {"dump", "--codepage=1252", dict_, "-o", out}},
      {{"check", "--codepage", "936", dict_},
       {"check", "--codepage=936", dict_}},
      {{"info", "--codepage", "936", dict_}, {"info", "--codepage=936", dict_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined[0]);
    // The file is removed before each run, so bytes left by an earlier run are never read as this
    // run's output.
    fs::remove(out);
    const RunResult apart = Lexora(c.apart);
    // Subcommands run without -o write no file, so both sides read as "" and only the printed
    // output is compared.
    const std::string apartBytes = fs::exists(out) ? ReadBytes(out) : "";
    fs::remove(out);
    const RunResult joined = Lexora(c.joined);
    const std::string joinedBytes = fs::exists(out) ? ReadBytes(out) : "";
    EXPECT_EQ(apart.status, 0) << apart.err;
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, apart.out);
    EXPECT_EQ(joined.err, apart.err);
    EXPECT_EQ(joinedBytes, apartBytes);
  }
}

// A subcommand's usage error exits with status 2, prints nothing on standard output, and writes
// exactly two lines on standard error: the message, then where that subcommand's help is.
TEST_F(CommandLineTest, AUsageErrorIsOneLineAndWhereTheHelpIs) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // The cases include an option with no value at the end, a value given to a flag, a count below
  // 1, an empty --dict=, a second dictionary given by -d after a positional one, an option from
  // another subcommand, and -o given twice.
  const Case cases[] = {
      {{"lookup", "hello", "--dict"},
       "lexora lookup: option '--dict' needs a value\n"
       "Try 'lexora lookup --help'.\n"},
      {{"lookup", "--json=1", "hello"},
       "lexora lookup: option '--json' takes no value\n"
       "Try 'lexora lookup --help'.\n"},
      {{"browse", "--count=0", "a"},
       "lexora browse: --count needs a whole number of at least 1, not '0'\n"
       "Try 'lexora browse --help'.\n"},
      {{"browse", "--dict=", "a"},
       "lexora browse: --dict needs a path\n"
       "Try 'lexora browse --help'.\n"},
      {{"check", "--dict="},
       "lexora check: --dict needs a path\n"
       "Try 'lexora check --help'.\n"},
      {{"check", "a.dic", "-d", "b.dic"},
       "lexora check: more than one dictionary given: 'b.dic'\n"
       "Try 'lexora check --help'.\n"},
      {{"info", "--codepage"},
       "lexora info: option '--codepage' needs a value\n"
       "Try 'lexora info --help'.\n"},
      {{"dump", "--kind=1", "a.dic"},
       "lexora dump: unknown option '--kind=1'\n"
       "Try 'lexora dump --help'.\n"},
      {{"build", "a.src", "-o", "a.dic", "-o", "b.dic"},
       "lexora build: -o given twice\n"
       "Try 'lexora build --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult r = Lexora(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// lexora itself follows its message with its whole usage.
TEST_F(CommandLineTest, AUsageErrorOfLexoraItselfShowsItsUsage) {
  // The top-level help is captured first because every message must be followed by exactly that
  // text. With no arguments the message is empty, so standard error holds only the usage.
  const RunResult help = Lexora({"--help"});
  ASSERT_EQ(help.status, 0);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // -h=1 counts as an unknown option, while --version=1 is named as an option that takes no value.
  const Case cases[] = {
      {{}, ""},
      {{"--bogus", "lookup"}, "lexora: unknown option '--bogus'\n"},
      {{"-h=1"}, "lexora: unknown option '-h=1'\n"},
      {{"-V=1"}, "lexora: unknown option '-V=1'\n"},
      {{"--version=1"}, "lexora: option '--version' takes no value\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult r = Lexora(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message + help.out);
  }
}

// Arguments are read from left to right. --help or -h answers with status 0 when everything before
// it is valid, whatever follows; an error earlier on the line wins with status 2.
TEST_F(CommandLineTest, HelpAnswersOnlyWhenNothingBeforeItIsWrong) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"browse", "--help", "a", "b"}, 0},
      {{"browse", "a", "b", "--help"}, 2},
      {{"lookup", "-h", "--flag=x"}, 0},
      {{"lookup", "--flag=x", "-h"}, 2},
      {{"build", "--help", "--bogus"}, 0},
      {{"build", "x", "y", "--help"}, 2},
      {{"check", "--codepage", "0", "--help"}, 2},
      {{"-h", "bogus"}, 0},
      // What follows help names a subcommand.
      {{"help", "--bogus"}, 2},
      {{"-h", "--version"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult r = Lexora(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      // rfind with position 0 only matches at the start, so this checks that the output begins
      // with the usage line.
      EXPECT_EQ(r.out.rfind("usage: lexora", 0), 0u) << r.out;
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
    }
  }
}

// A path in UTF-8 names the same file to lookup, which opens it through
// the component, and to browse, which opens it through the engine.
TEST_F(CommandLineTest, LookupAndBrowseOpenTheSameDictionaryByItsPath) {
  // The folder name holds a space and multi-byte UTF-8 sequences, so the path is not plain ASCII.
  const fs::path folder = fs::path(dir_.path()) / "W\xC3\xB6rter \xE4\xB8\xAD";
  fs::create_directory(folder);
  const std::string dict = (folder / "a.dic").string();
  fs::copy_file(dict_, dict);
  const RunResult lookup = Lexora({"lookup", "--dict", dict, "hello"});
  EXPECT_EQ(lookup.status, 0) << lookup.err;
  // Lookup prints the headword, two blanks and the pronunciation on its first line.
  EXPECT_EQ(lookup.out.rfind("hello  /he'lou/\n", 0), 0u) << lookup.out;
  const RunResult browse = Lexora({"browse", "--dict=" + dict, "hello"});
  EXPECT_EQ(browse.status, 0) << browse.err;
  // Browse lists headwords from hello onward, and the dictionary holds only hello and help.
  EXPECT_EQ(browse.out, "hello\nhelp\n");
}

// -V or --version as the first argument prints only the name and the compiled-in LEXORA_VERSION,
// even when a subcommand or an unknown word follows.
TEST_F(CommandLineTest, VersionAnswersWhereverItComesBeforeTheSubcommand) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"-V"}, {"-V", "lookup", "x"},
        {"--version", "bogus"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult r = Lexora(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "lexora " LEXORA_VERSION "\n");
    EXPECT_EQ(r.err, "");
  }
}

// lexora WORD... is lexora lookup WORD...; a subcommand's name is always
// the subcommand, and "--" lets any word be looked up.
TEST_F(CommandLineTest, AWordFirstIsTheShortFormOfLookup) {
  // The short form must match the long form in status, standard output and standard error,
  // including the failing cases: an unknown option, and -d with no value.
  struct Case {
    std::vector<std::string> shortForm, longForm;
  };
  const Case cases[] = {
      {{"-d", dict_, "hello"}, {"lookup", "--dict", dict_, "hello"}},
      {{"--dict=" + dict_, "--json", "hello", "helps"},
       {"lookup", "--dict", dict_, "--json", "hello", "helps"}},
      {{"--json", "--dict", dict_, "zzz"},
       {"lookup", "--json", "--dict", dict_, "zzz"}},
      {{"--flag", "1", "-d", dict_, "HELP"},
       {"lookup", "--flag", "1", "-d", dict_, "HELP"}},
      {{"--", "-d", dict_, "lookup"}, {"lookup", "--", "-d", dict_, "lookup"}},
      {{"-d", dict_, "--", "info"}, {"lookup", "-d", dict_, "--", "info"}},
      {{"-d", dict_, "--bogus"}, {"lookup", "-d", dict_, "--bogus"}},
      {{"-d"}, {"lookup", "-d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.shortForm));
    const RunResult shortForm = Lexora(c.shortForm);
    const RunResult longForm = Lexora(c.longForm);
    EXPECT_EQ(shortForm.status, longForm.status);
    EXPECT_EQ(shortForm.out, longForm.out);
    EXPECT_EQ(shortForm.err, longForm.err);
  }
  // A word alone opens the default dictionary.
  RunOptions options;
  // These options set only LEXORA_DICT, so the code page and standard input are left as the test
  // process has them.
  options.env = {{"LEXORA_DICT", dict_}};
  const RunResult hello = RunProgram(LEXORA_TOOL_PATH, {"helps"}, options);
  EXPECT_EQ(hello.status, 0) << hello.err;
  // helps is not a headword in kSource; the output shows it leading to help and prints help's
  // entry.
  EXPECT_EQ(hello.out, "helps -> help\n  v. aid\n");
  // A subcommand's name, first, is the subcommand (here on the default
  // dictionary), never a word looked up.
  const RunResult info = RunProgram(LEXORA_TOOL_PATH, {"info"}, options);
  EXPECT_EQ(info.status, 0) << info.err;
  // A first argument that names a subcommand runs it, here info on the default dictionary, whose
  // output begins with "file:".
  EXPECT_EQ(info.out.rfind("file:", 0), 0u) << info.out;
}

// lexora help SUBCOMMAND is SUBCOMMAND --help; the help of the
// subcommands that read or write source names where its description is
// installed.
TEST_F(CommandLineTest, HelpOfASubcommand) {
  // For every subcommand, 'help NAME' must print the same text as 'NAME --help', starting with
  // that subcommand's usage line.
  for (const char* command : {"lookup", "browse", "build", "dump", "check",
                              "info", "suggest", "serve"}) {
    SCOPED_TRACE(command);
    const RunResult help = Lexora({"help", command});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind(std::string("usage: lexora ") + command, 0), 0u);
    EXPECT_EQ(help.out, Lexora({command, "--help"}).out);
  }
  // help with no name, and help naming itself, both give the top-level help.
  EXPECT_EQ(Lexora({"help"}).out, Lexora({"--help"}).out);
  EXPECT_EQ(Lexora({"help", "help"}).out, Lexora({"--help"}).out);
  // An unknown name, or more than one name, is a usage error of help itself: status 2, nothing on
  // standard output, and a message starting "lexora help: ".
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"help", "nosuch"},
        std::vector<std::string>{"help", "lookup", "browse"}}) {
    const RunResult r = Lexora(wrong);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("lexora help: ", 0), 0u) << r.err;
  }
  // Run from the build tree, where no documents are installed beside it,
  // the help names where the package installs them.
  for (const char* command : {"build", "dump"}) {
    const RunResult help = Lexora({"help", command});
    EXPECT_NE(help.out.find("/usr/share/doc/lexora/source-format.md"),
              std::string::npos)
        << help.out;
    // No relative docs/ path may appear, only the installed location.
    EXPECT_EQ(help.out.find("docs/"), std::string::npos) << help.out;
  }
}

// -d is --dict wherever a dictionary is named by that option.
TEST_F(CommandLineTest, DIsDict) {
  // For each subcommand that opens a dictionary by option, -d and --dict give the same output, and
  // the help lists both spellings on one line.
  for (const char* command : {"lookup", "browse", "suggest"}) {
    SCOPED_TRACE(command);
    const RunResult a = Lexora({command, "-d", dict_, "hello"});
    const RunResult b = Lexora({command, "--dict", dict_, "hello"});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    const RunResult help = Lexora({command, "--help"});
    EXPECT_NE(help.out.find("-d, --dict"), std::string::npos) << help.out;
  }
}

}  // namespace
}  // namespace lexora::test
