// lexora: looks words up, browses the word list and builds dictionaries.
//
//   lexora SUBCOMMAND [OPTIONS] [ARGS]
//   lexora [LOOKUP OPTIONS] WORD...   the short form of lexora lookup
//   lexora -- WORD...                 the same, for any WORD
//   lexora                            lookup's prompt, at a terminal
//   lexora --version | -V | --help | -h | help [SUBCOMMAND]
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/commands.h"
#include "tools/documents.h"
#include "tools/prompt.h"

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
    {"serve", RunServe, "serve dictionaries to DICT protocol clients"},
    {"import", RunImport, "make a dictionary of a dictd or StarDict one"},
};

// Names that are always a subcommand, never a word to look up, whether or
// not this build has the subcommand.
constexpr std::string_view kSubcommandNames[] = {
    "lookup", "browse", "build", "dump",  "check",
    "info",   "suggest", "serve", "import", "help"};

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: lexora SUBCOMMAND [OPTIONS] [ARGS]\n"
               "       lexora [-d PATH] WORD...     (lexora lookup WORD...)\n"
               "       lexora -- WORD...            (any WORD, a subcommand's "
               "name too)\n"
               "       lexora                       (at a terminal: a prompt "
               "for words)\n"
               "       lexora --version\n"
               "\n"
               "subcommands:\n");
  for (const Subcommand& s : kSubcommands)
    std::fprintf(out, "  %-8s %s\n", s.name, s.summary);
  std::fprintf(out,
               "\n"
               "'lexora help SUBCOMMAND' (or 'lexora SUBCOMMAND --help') "
               "describes a\nsubcommand and its options.\n"
               "\n"
               "options:\n"
               "  -h, --help     show this text\n"
               "  -V, --version  show lexora's version\n"
               "\n"
               "exit status: 0 every word answered, or done; 1 a word only "
               "guessed or not\nfound, or problems found; 2 usage error or a "
               "dictionary that cannot be\nopened. man lexora tells more; "
               "the documents are in %s.\n",
               DocumentsFolder().c_str());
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

// lexora help [SUBCOMMAND]: the subcommand's help, as SUBCOMMAND --help
// gives it, or lexora's own.
int Help(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "lexora help: one subcommand at most, not '%s'\n",
                 argv[1]);
    std::fprintf(stderr, "Try 'lexora help'.\n");
    return kExitUsage;
  }
  if (argc == 0 || std::string_view(argv[0]) == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  for (const Subcommand& s : kSubcommands) {
    if (argv[0] != std::string_view(s.name)) continue;
    char helpOption[] = "--help";
    char* helpArgv[] = {helpOption, nullptr};
    return Run(s, 1, helpArgv);
  }
  std::fprintf(stderr, "lexora help: unknown subcommand '%s'\n", argv[0]);
  std::fprintf(stderr, "Try 'lexora help'.\n");
  return kExitUsage;
}

// lexora's own options come before the subcommand's name.
const OptionSpec kLexoraOptions[] = {kHelpOption, kVersionOption};
const Command kLexora = {"", kLexoraOptions, PrintUsage};

// The options lexora lookup takes that lexora itself does not: given
// first, they start the short form.
const OptionSpec kShortFormOptions[] = {kDictOption, kFlagOption, kJsonOption,
                                        kColorOption};

// Whether arg names option o: "-d", "--dict" or "--dict=VALUE".
bool NamesOption(std::string_view arg, const OptionSpec& o) {
  if (o.shortName != '\0' && arg.size() == 2 && arg[0] == '-' &&
      arg[1] == o.shortName)
    return true;
  if (o.longName.empty() || arg.substr(0, 2) != "--") return false;
  const std::string_view name = arg.substr(2);
  return name == o.longName ||
         (o.takesValue && name.size() > o.longName.size() &&
          name.substr(0, o.longName.size()) == o.longName &&
          name[o.longName.size()] == '=');
}

// Whether the first argument starts the short form of lexora lookup:
// "--", a lookup option, or a word that names no subcommand.
bool StartsShortForm(std::string_view first) {
  if (first == "--") return true;
  for (const OptionSpec& o : kShortFormOptions)
    if (NamesOption(first, o)) return true;
  if (first.size() > 1 && first[0] == '-') return false;  // an option
  for (const std::string_view name : kSubcommandNames)
    if (first == name) return false;
  return true;
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    // A person at a terminal is offered lookup's prompt; anything else
    // gets the usage.
    if (PromptAvailable()) return RunLookup(0, argv + 1);
    PrintUsage(stderr);
    return kExitUsage;
  }
  // lexora WORD... is lexora lookup WORD..., with lookup's options.
  if (StartsShortForm(argv[1])) return RunLookup(argc - 1, argv + 1);
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(kLexoraOptions, OperandOrder::kAfterOptions, argc - 1,
                      argv + 1, &parsed, &error))
    return UsageError(kLexora, error);
  if (parsed.help) {
    PrintUsage(stdout);
    return kExitOk;
  }
  for (const Argument& a : parsed.arguments) {
    if (a.id == kVersion) {
      std::printf("lexora %s\n", LEXORA_VERSION);
      return std::fflush(stdout) == 0 ? kExitOk : kExitUsage;
    }
  }
  // The first operand, the last argument read, names the subcommand; after
  // "--" nothing does (and "--" alone names nothing).
  if (parsed.endOfOptions >= 0 || parsed.arguments.empty() ||
      parsed.arguments.back().id != kOperand)
    return UsageError(kLexora, "unknown subcommand '--'");
  const Argument& name = parsed.arguments.back();
  // What follows the name is the subcommand's (name.index counts from
  // argv[1]).
  const int rest = name.index + 2;
  if (name.value == "help") return Help(argc - rest, argv + rest);
  for (const Subcommand& s : kSubcommands) {
    if (name.value == s.name) return Run(s, argc - rest, argv + rest);
  }
  return UsageError(kLexora,
                    "unknown subcommand '" + std::string(name.value) + "'");
}

}  // namespace
}  // namespace lexora::tools

int main(int argc, char** argv) { return lexora::tools::Main(argc, argv); }
