// The reader of lexora's command lines, on its own: argument lists in,
// options and operands (or the usage error) out.
#include "tools/option_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/commands.h"

namespace lexora::tools {
namespace {

enum : int { kPath, kOut, kQuiet, kVerbose };

const OptionSpec kOptions[] = {
    {kHelp, 'h', "help", false},  {kPath, '\0', "path", true},
    {kOut, 'o', "", true},        {kQuiet, '\0', "quiet", false},
    {kVerbose, 'v', "verbose", false},
};

// What was read, as one line: an option as "NAME" or "NAME=VALUE" (the
// name as written), an operand as "[VALUE]", then "HELP" when --help was
// met and "! MESSAGE" for a usage error.
std::string Show(const ParsedArguments& parsed, bool sound,
                 const std::string& error) {
  std::string out;
  for (const Argument& a : parsed.arguments) {
    if (!out.empty()) out += ' ';
    if (a.id == kOperand) {
      out += "[" + std::string(a.value) + "]";
    } else {
      out += std::string(a.name);
      if (a.id == kPath || a.id == kOut) out += "=" + std::string(a.value);
    }
  }
  if (parsed.help) out += out.empty() ? "HELP" : " HELP";
  if (!sound) out += (out.empty() ? "! " : " ! ") + error;
  return out;
}

std::string Parse(const std::vector<const char*>& args, OperandOrder order) {
  ParsedArguments parsed;
  std::string error;
  const bool sound = ParseArguments(kOptions, order,
                                    static_cast<int>(args.size()),
                                    args.data(), &parsed, &error);
  EXPECT_EQ(sound, error.empty()) << error;
  return Show(parsed, sound, error);
}

struct Case {
  std::vector<const char*> args;
  const char* read;
};

TEST(ParseArgumentsTest, ReadsOptionsAndOperandsInAnyOrder) {
  const Case cases[] = {
      {{}, ""},
      {{"word"}, "[word]"},
      {{"a", "--quiet", "b", "-v", "--verbose"},
       "[a] --quiet [b] -v --verbose"},
      // A value after "=" or in the next argument, whatever that holds.
      {{"--path=F", "--path", "G"}, "--path=F --path=G"},
      {{"--path="}, "--path="},
      {{"--path=a=b"}, "--path=a=b"},
      {{"--path", "--quiet"}, "--path=--quiet"},
      {{"--path", "--"}, "--path=--"},
      {{"--path", ""}, "--path="},
      {{"-o", "F", "-o", "-1"}, "-o=F -o=-1"},
      // "-" and "" are operands; "--" ends the options.
      {{"-", ""}, "[-] []"},
      {{"--", "--quiet", "-o", "--help"}, "[--quiet] [-o] [--help]"},
      {{"a", "--", "--", "b"}, "[a] [--] [b]"},
      // --help ends the command line: what follows it is not read.
      {{"--help"}, "HELP"},
      {{"-h", "--bogus", "--path"}, "HELP"},
      {{"x", "--quiet", "--help", "y"}, "[x] --quiet HELP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args, OperandOrder::kMixed), c.read);
  }
}

TEST(ParseArgumentsTest, StopsAtTheFirstUsageErrorKeepingWhatCameBefore) {
  const Case cases[] = {
      {{"--bogus"}, "! unknown option '--bogus'"},
      {{"a", "--bogus=1", "b"}, "[a] ! unknown option '--bogus=1'"},
      {{"-x"}, "! unknown option '-x'"},
      {{"--=x"}, "! unknown option '--=x'"},
      {{"---path", "F"}, "! unknown option '---path'"},
      // No abbreviations, no other case, no bundled short options, no value
      // joined to a short option.
      {{"--pat", "F"}, "! unknown option '--pat'"},
      {{"--Path", "F"}, "! unknown option '--Path'"},
      {{"-vh"}, "! unknown option '-vh'"},
      {{"-oF"}, "! unknown option '-oF'"},
      {{"-o=F"}, "! unknown option '-o=F'"},
      {{"--quiet", "--path"}, "--quiet ! option '--path' needs a value"},
      {{"-o"}, "! option '-o' needs a value"},
      {{"--quiet=1"}, "! option '--quiet' takes no value"},
      {{"--quiet="}, "! option '--quiet' takes no value"},
      {{"--help=1"}, "! option '--help' takes no value"},
      // An error before --help is the answer.
      {{"--bogus", "--help"}, "! unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args, OperandOrder::kMixed), c.read);
  }
}

TEST(ParseArgumentsTest, AfterOptionsStopsAtTheFirstOperand) {
  const Case cases[] = {
      {{"lookup", "--bogus", "-h"}, "[lookup]"},
      {{"--quiet", "lookup", "--help"}, "--quiet [lookup]"},
      {{"--", "-word", "x"}, "[-word]"},
      {{"-h", "lookup"}, "HELP"},
      {{"--bogus", "lookup"}, "! unknown option '--bogus'"},
      {{"--"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args, OperandOrder::kAfterOptions), c.read);
  }
}

TEST(ParseArgumentsTest, TellsWhereEachArgumentAndTheEndOfOptionsStand) {
  const std::vector<const char*> args = {"--path", "F", "x", "-v", "--", "-o"};
  ParsedArguments parsed;
  std::string error;
  ASSERT_TRUE(ParseArguments(kOptions, OperandOrder::kMixed, 6, args.data(),
                             &parsed, &error));
  ASSERT_EQ(parsed.arguments.size(), 4u);
  EXPECT_EQ(parsed.arguments[0].index, 0);
  EXPECT_EQ(parsed.arguments[1].index, 2);
  EXPECT_EQ(parsed.arguments[2].index, 3);
  EXPECT_EQ(parsed.arguments[3].index, 5);
  EXPECT_EQ(parsed.endOfOptions, 4);
  // Every value is the end of its argument, so that it serves as a C
  // string; a switch's is empty.
  EXPECT_EQ(parsed.arguments[0].value.data(), args[1]);
  EXPECT_EQ(parsed.arguments[1].value.data(), args[2]);
  EXPECT_EQ(parsed.arguments[2].value.data(), args[3] + 2);

  const std::vector<const char*> joined = {"--path=F"};
  ParsedArguments one;
  ASSERT_TRUE(ParseArguments(kOptions, OperandOrder::kMixed, 1, joined.data(),
                             &one, &error));
  ASSERT_EQ(one.arguments.size(), 1u);
  EXPECT_EQ(one.arguments[0].value.data(), joined[0] + 7);
  EXPECT_EQ(one.endOfOptions, -1);
}

// ReadCommandLine: what the command is handed, and the exit status.
FILE* usagePrintedTo = nullptr;
void RecordUsage(FILE* out) { usagePrintedTo = out; }

const Command kTest = {"test", kOptions, RecordUsage};

struct ReadCase {
  std::vector<const char*> args;
  const char* taken;  // what take was handed, as Show writes it
  int status;
  bool usage;  // whether the usage went to standard output
};

TEST(ReadCommandLineTest, HandsOnEachArgumentInOrderAndAnswersHelpLast) {
  // take refuses the value "bad" of --path.
  const ReadCase cases[] = {
      {{"a", "--path", "F", "-v"}, "[a] --path=F -v", -1, false},
      {{"--help"}, "", kExitOk, true},
      {{"a", "--help", "--path"}, "[a]", kExitOk, true},
      {{"--path=bad", "x"}, "--path=bad", kExitUsage, false},
      {{"--path=bad", "--help"}, "--path=bad", kExitUsage, false},
      // A refused value comes before a later error of the parser.
      {{"--path=bad", "--bogus"}, "--path=bad", kExitUsage, false},
      {{"a", "--bogus", "--help"}, "[a]", kExitUsage, false},
      {{"--path"}, "", kExitUsage, false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    usagePrintedTo = nullptr;
    ParsedArguments taken;
    const int status = ReadCommandLine(
        kTest, static_cast<int>(c.args.size()), c.args.data(),
        [&taken](const Argument& a) {
          taken.arguments.push_back(a);
          return a.value == "bad" ? std::string("refused") : std::string();
        });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Show(taken, true, ""), c.taken);
    EXPECT_EQ(usagePrintedTo, c.usage ? stdout : nullptr);
  }
}

}  // namespace
}  // namespace lexora::tools
