// The one reader of lexora's command lines. Each command lists the options
// it takes in a table of OptionSpec rows; ParseArguments reads argv by
// that table, and ReadCommandLine adds what every subcommand does with the
// result: --help, and a usage error on standard error with exit status 2.
//
// The syntax is the same for every command:
//   --name          a switch
//   --name=VALUE    an option that takes a value, with its value
//   --name VALUE    the same; the next argument is the value whatever it
//                   holds ("--dict --x" names the file "--x")
//   -n, -n VALUE    the short forms, where the option has one (a value is
//                   never joined to it, nor are short options bundled)
//   --              ends the options: every later argument is an operand
//   -               an operand (standard input, where a file is named), as
//                   is every argument that does not begin with '-'
// Options and operands come in any order, except that lexora's own options
// end at its first operand, the subcommand's name.
#ifndef LEXORA_TOOLS_OPTION_PARSER_H_
#define LEXORA_TOOLS_OPTION_PARSER_H_

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexora::tools {

// Ids the parser itself gives: --help, which ends the command line (what
// follows it is not read), and an operand. A command numbers its own
// options from 0 up.
constexpr int kHelp = -1;
constexpr int kOperand = -2;

// One row of a command's option table.
struct OptionSpec {
  int id;                     // kHelp, or the command's own number for it
  char shortName;             // 'o' for "-o"; '\0' when it has none
  std::string_view longName;  // "dict" for "--dict"; empty when it has none
  bool takesValue;
};

// An option or an operand, as read. Its texts point into argv.
struct Argument {
  int id;                  // the OptionSpec's id, or kOperand
  std::string_view name;   // the option as written, without "=VALUE"
                           // ("--dict", "-o"); empty for an operand
  std::string_view value;  // the option's value or the operand, bytes as
                           // given; empty for a switch. It runs to the end
                           // of its argument: value.data() is a C string.
  int index;               // its place in argv (of the value's option, for
                           // an option whose value is the next argument)
};

enum class OperandOrder {
  kMixed,         // options and operands in any order
  kAfterOptions,  // the first operand ends the options; it and what
                  // follows it are left unread
};

struct ParsedArguments {
  // Options and operands in the order given. With kAfterOptions, the first
  // operand is the last argument read.
  std::vector<Argument> arguments;
  // --help was met; arguments holds what came before it.
  bool help = false;
  // The place in argv of the "--" that ended the options; -1 when none did.
  int endOfOptions = -1;
};

// Reads argv[0..argc) by the table options. False, with the message in
// *error, for an option not in the table ("unknown option '--x=1'"), an
// option without its value ("option '--dict' needs a value") and a switch
// given a value ("option '--json' takes no value"); *parsed then holds
// what came before it.
bool ParseArguments(std::span<const OptionSpec> options, OperandOrder order,
                    int argc, const char* const* argv,
                    ParsedArguments* parsed, std::string* error);

// A command of the tool: "lexora NAME", or lexora itself when name is "".
struct Command {
  const char* name;
  std::span<const OptionSpec> options;
  void (*printUsage)(FILE*);
};

// The one way a usage error is told: "lexora NAME: MESSAGE" on standard
// error, then where the help is ("Try 'lexora NAME --help'."), or for
// lexora itself its usage. Returns the exit status of a usage error.
int UsageError(const Command& command, const std::string& message);

// Hands one option or operand to a command; returns why its value is
// refused, or "" when it is taken.
using TakeArgument = std::function<std::string(const Argument&)>;

// Reads the arguments of a subcommand by its table (options and operands
// in any order) and hands each to take, in the order given. Returns -1
// when the command is to go on; kExitOk after --help, with the usage on
// standard output; kExitUsage after a usage error from the parser or from
// take, told by UsageError. What comes before --help is still read and
// taken, so that an error there is reported rather than the help.
int ReadCommandLine(const Command& command, int argc,
                    const char* const* argv,
                    const TakeArgument& take);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_OPTION_PARSER_H_
