// lexora: looks words up, browses the word list and builds dictionaries.
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "tools/commands.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(int, char**);
  const char* summary;
};

const Subcommand kSubcommands[] = {
    {"lookup", lexora::tools::RunLookup, "look words up"},
    {"browse", lexora::tools::RunBrowse, "list head words around a word"},
    {"build", lexora::tools::RunBuild, "compile a source file into a dictionary"},
    {"dump", lexora::tools::RunDump, "write a dictionary back as source"},
    {"check", lexora::tools::RunCheck, "check a dictionary against the format"},
    {"info", lexora::tools::RunInfo, "show a dictionary's header and figures"},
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
  return lexora::tools::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return lexora::tools::kExitUsage;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    PrintUsage(stdout);
    return lexora::tools::kExitOk;
  }
  for (const Subcommand& s : kSubcommands) {
    if (std::strcmp(argv[1], s.name) == 0) return Run(s, argc - 2, argv + 2);
  }
  std::fprintf(stderr, "lexora: unknown subcommand '%s'\n", argv[1]);
  PrintUsage(stderr);
  return lexora::tools::kExitUsage;
}
