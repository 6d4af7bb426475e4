// lexora dump: writes a dictionary file back as source.
//
//   lexora dump [--codepage N] DIC [-o SOURCE]
//
// "lexora build" of the result gives a file that answers every look-up
// and word-list step as DIC does, and the very same bytes when DIC was
// written by "lexora build".
#include <cstdio>
#include <string>
#include <vector>

#include "tools/build_dump_options.h"
#include "tools/commands.h"
#include "writer/compiler.h"
#include "reader/dict_reader.h"

namespace lexora::tools {

namespace {

void PrintDumpUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora dump [--codepage N] DIC [-o SOURCE]\n"
      "\n"
      "Writes the dictionary file DIC as source text (UTF-8, the format of\n"
      "docs/source-format.md), to standard output or to SOURCE. Building\n"
      "that source gives a dictionary that answers every look-up as DIC\n"
      "does.\n"
      "\n"
      "options:\n"
      "  -o SOURCE      write to SOURCE, replacing it only when the dump\n"
      "                 succeeds\n"
      "  --codepage N   the code page of DIC's texts when DIC does not\n"
      "                 record one (default: the ANSI code page)\n"
      "  --help         show this text\n"
      "\n"
      "exit status: 0 written, 1 a damaged file, an output that cannot be\n"
      "written, or a recorded code page that is not supported (the texts\n"
      "are then read in --codepage N), 2 usage error or unreadable file.\n");
}

const OptionSpec kDumpOptions[] = {kLongHelpOption, kOutputOption,
                                   kCodePageOption};
const Command kDump = {"dump", kDumpOptions, PrintDumpUsage};

}  // namespace

int RunDump(int argc, char** argv) {
  InOutArgs args;
  const int status =
      ParseInOutArgs(kDump, "no dictionary file given", argc, argv, &args);
  if (status >= 0) return status;
  const char* path = args.input;

  if (OutputIsInput("dump", path, args.output, "dictionary")) return kExitUsage;
  std::string bytes;
  if (!ReadInputFile("dump", path, &bytes)) return kExitUsage;
  std::string source, error;
  std::vector<std::string> warnings;
  if (!DumpDictionary(bytes, args.codePage, &source, &warnings, &error)) {
    std::fprintf(stderr, "lexora dump: %s: %s\n", path, error.c_str());
    return kExitSome;
  }
  for (const std::string& w : warnings)
    std::fprintf(stderr, "lexora dump: %s: %s\n", path, w.c_str());
  if (!WriteOutput("dump", args.output, source)) return kExitSome;
  return warnings.empty() ? kExitOk : kExitSome;
}

}  // namespace lexora::tools
