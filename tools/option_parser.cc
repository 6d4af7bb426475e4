/*
 * Reads a command line by a command's table of options. ParseArguments walks argv once, sorting
 * each argument into an operand, the "--" marker or an option found by long or short name, and
 * stores Arguments whose texts point into argv. ReadCommandLine runs it over a subcommand's
 * arguments, hands each stored Argument to take, and turns a refusal, a parse error or --help into
 * an exit status, with UsageError writing the message.
 */
#include "tools/option_parser.h"

#include "tools/commands.h"

namespace lexora::tools {

namespace {

// Rows with no long name are skipped, so an empty name, as in "--=1", matches no row and is an
// unknown option.
const OptionSpec* FindLong(std::span<const OptionSpec> options,
                           std::string_view name) {
  for (const OptionSpec& o : options)
    if (!o.longName.empty() && o.longName == name) return &o;
  return nullptr;
}

const OptionSpec* FindShort(std::span<const OptionSpec> options, char name) {
  for (const OptionSpec& o : options)
    if (o.shortName != '\0' && o.shortName == name) return &o;
  return nullptr;
}

}  // namespace

bool ParseArguments(std::span<const OptionSpec> options, OperandOrder order,
                    int argc, const char* const* argv,
                    ParsedArguments* parsed, std::string* error) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" and every argument after "--" fail this test and are kept as operands.
    const bool isOption =
        parsed->endOfOptions < 0 && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      parsed->arguments.push_back({kOperand, "", arg, i});
      if (order == OperandOrder::kAfterOptions) return true;
      continue;
    }
    if (arg == "--") {
      parsed->endOfOptions = i;
      continue;
    }
    // "--name", "--name=VALUE" or "-n"; anything else names no option.
    const OptionSpec* spec = nullptr;
    std::string_view name = arg;
    bool hasValue = false;
    // A switch's value is empty, at the end of its argument.
    std::string_view value = arg.substr(arg.size());
    if (arg[1] == '-') {
      const size_t eq = arg.find('=');
      if (eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
      spec = FindLong(options, name.substr(2));
    } else if (arg.size() == 2) {
      // Only an argument of exactly two bytes is a short option; "-ab" or "-ofile" leaves spec
      // null and is refused as unknown.
      spec = FindShort(options, arg[1]);
    }
    if (spec == nullptr) {
      *error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
    if (!spec->takesValue && hasValue) {
      *error = "option '" + std::string(name) + "' takes no value";
      return false;
    }
    if (spec->takesValue && !hasValue) {
      if (i + 1 >= argc) {
        *error = "option '" + std::string(name) + "' needs a value";
        return false;
      }
      value = argv[i + 1];
    }
    // --help is not stored, and nothing after it is checked.
    if (spec->id == kHelp) {
      parsed->help = true;
      return true;
    }
    parsed->arguments.push_back({spec->id, name, value, i});
    // The step over the value comes after the push, so the stored index is the option's; "--dict
    // -x" takes "-x" as the value.
    if (spec->takesValue && !hasValue) ++i;
  }
  return true;
}

int UsageError(const Command& command, const std::string& message) {
  // An empty name is lexora itself, whose full usage goes to standard error; a subcommand gets
  // only the pointer to its help.
  if (command.name[0] == '\0') {
    std::fprintf(stderr, "lexora: %s\n", message.c_str());
    command.printUsage(stderr);
  } else {
    std::fprintf(stderr, "lexora %s: %s\n", command.name, message.c_str());
    std::fprintf(stderr, "Try 'lexora %s --help'.\n", command.name);
  }
  return kExitUsage;
}

int ReadCommandLine(const Command& command, int argc,
                    const char* const* argv,
                    const TakeArgument& take) {
  ParsedArguments parsed;
  std::string error;
  const bool sound = ParseArguments(command.options, OperandOrder::kMixed,
                                    argc, argv, &parsed, &error);
  // An option refused before the place where the parser stopped is the
  // first error of the command line.
  for (const Argument& a : parsed.arguments) {
    const std::string refused = take(a);
    if (!refused.empty()) return UsageError(command, refused);
  }
  if (!sound) return UsageError(command, error);
  if (parsed.help) {
    command.printUsage(stdout);
    return kExitOk;
  }
  // -1 tells the caller to run the command with what take has stored.
  return -1;
}

}  // namespace lexora::tools
