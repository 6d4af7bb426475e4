// lexora: looks words up, browses the word list and builds dictionaries.
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "tools/commands.h"

namespace lexora::tools {
namespace {

struct Subcommand {
  const char* name;
  int (*run)(int, char**);
  const char* summary;
};

const Subcommand kSubcommands[] = {
    {"lookup", RunLookup, "look words up"},
    {"browse", RunBrowse, "list head words around a word"},
    {"build", RunBuild, "compile a source file into a dictionary"},
    {"dump", RunDump, "write a dictionary back as source"},
    {"check", RunCheck, "check a dictionary against the format"},
    {"info", RunInfo, "show a dictionary's header and figures"},
    {"suggest", RunSuggest, "list the head words a word may have meant"},
};

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: lexora SUBCOMMAND [OPTIONS] [ARGS]\n"
               "\n"
               "subcommands:\n");
  for (const Subcommand& s : kSubcommands)
    std::fprintf(out, "  %-8s %s\n", s.name, s.summary);
  std::fprintf(out,
               "\n"
               "'lexora SUBCOMMAND --help' describes a subcommand and its "
               "options.\n");
}

// Runs a subcommand. Memory running out anywhere in it ends it with a
// message and the status of an input that cannot be read, never with an
// abort.
int Run(const Subcommand& s, int argc, char** argv) {
  try {
    return s.run(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
    // A string or vector asked to grow past what it can hold.
  }
  std::fflush(stdout);
  std::fprintf(stderr, "lexora %s: out of memory\n", s.name);
  return kExitUsage;
}

// lexora's own options come before the subcommand's name.
const OptionSpec kLexoraOptions[] = {kHelpOption};
const Command kLexora = {"", kLexoraOptions, PrintUsage};

int Main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(kLexoraOptions, OperandOrder::kAfterOptions, argc - 1,
                      argv + 1, &parsed, &error))
    return UsageError(kLexora, error);
  if (parsed.help) {
    PrintUsage(stdout);
    return kExitOk;
  }
  // The first operand, the last argument read, names the subcommand; after
  // "--" nothing does (and "--" alone names nothing).
  if (parsed.endOfOptions >= 0 || parsed.arguments.empty() ||
      parsed.arguments.back().id != kOperand)
    return UsageError(kLexora, "unknown subcommand '--'");
  const Argument& name = parsed.arguments.back();
  if (name.value == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  // What follows the name is the subcommand's (name.index counts from
  // argv[1]).
  const int rest = name.index + 2;
  for (const Subcommand& s : kSubcommands) {
    if (name.value == s.name) return Run(s, argc - rest, argv + rest);
  }
  return UsageError(kLexora,
                    "unknown subcommand '" + std::string(name.value) + "'");
}

}  // namespace
}  // namespace lexora::tools

int main(int argc, char** argv) { return lexora::tools::Main(argc, argv); }
