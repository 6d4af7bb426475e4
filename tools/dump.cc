// lexora dump: writes a dictionary file back as source.
//
//   lexora dump [--codepage N] [-d DIC | DIC] [-o SOURCE]
//
// "lexora build" of the result gives a file that answers every look-up
// and word-list step as DIC does, and the very same bytes when DIC was
// written by "lexora build".
#include <cstdio>
#include <string>
#include <vector>

#include "tools/build_dump_options.h"
#include "platform/arguments.h"
#include "reader/file_bytes.h"
#include "tools/commands.h"
#include "tools/dictionary_choice.h"
#include "tools/documents.h"
#include "writer/compiler.h"
#include "reader/dict_reader.h"

namespace lexora::tools {

namespace {

// The %s takes DocumentsFolder(), so the text points to source-format.md where it is actually
// installed.
void PrintDumpUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora dump [--codepage N] [-d DIC | DIC] [-o SOURCE]\n"
      "\n"
      "Writes the dictionary file DIC (default: the default dictionary) as\n"
      "source text, to standard output or to SOURCE: UTF-8, in the format\n"
      "that %s/source-format.md describes.\n"
      "Building that source gives a dictionary that answers every look-up\n"
      "as DIC does.\n"
      "\n"
      "options:\n"
      "  -d, --dict DIC\n"
      "                 the dictionary file, as DIC alone (default: the file\n"
      "                 LEXORA_DICT names, else share/lexora/dmlex.dic of\n"
      "                 the tree lexora is installed in, else dmlex.dic\n"
      "                 next to lexora)\n"
      "  -o SOURCE      write to SOURCE, replacing it only when the dump\n"
      "                 succeeds\n"
      "  --codepage N   the code page of DIC's texts when DIC does not\n"
      "                 record one (default: the ANSI code page)\n"
      "  --help         show this text\n"
      "\n"
      "exit status: 0 written, 1 a damaged file, an output that cannot be\n"
      "written, or a recorded code page that is not supported (the texts\n"
      "are then read in --codepage N), 2 usage error or a dictionary that\n"
      "cannot be opened.\n",
      DocumentsFolder().c_str());
}

// These are the options dump accepts; kDump hands them and PrintDumpUsage to ParseInOutArgs.
const OptionSpec kDumpOptions[] = {kHelpOption, kDictOption, kOutputOption,
                                   kCodePageOption};
const Command kDump = {"dump", kDumpOptions, PrintDumpUsage};

}  // namespace

// Runs parse, choose, open check, output check, read, dump and write in that order; any failure
// ends the run at once. A positional DIC takes precedence over -d.
int RunDump(int argc, char** argv) {
  InOutArgs args;
  const int status =
      ParseInOutArgs(kDump, nullptr, argc, argv, &args);
  // A negative status means the command goes on. Zero or more is an exit status already settled by
  // parsing, such as after --help or a usage error.
  if (status >= 0) return status;
  const DictionaryChoice dict = ChooseDictionary(
      args.input != nullptr ? platform::ArgumentToUtf8(args.input) : args.dict);
  const char* path = dict.shown.c_str();
  const std::string notOpened = WhyNotOpened(dict);
  if (!notOpened.empty()) return CannotOpenDictionary("dump", dict, notOpened);

  // This check comes before anything is written, so an -o naming DIC itself cannot replace the
  // dictionary being read.
  if (OutputIsInput("dump", dict.enginePath.c_str(), args.output,
                    "dictionary"))
    return kExitUsage;
  std::string bytes, reason;
  // The file may still fail to read after the engine opened it. It is then reported as a
  // dictionary that cannot be opened, with exit status 2.
  if (!ReadWholeFile(dict.enginePath.c_str(), &bytes, &reason))
    return CannotOpenDictionary("dump", dict, reason);
  std::string source, error;
  std::vector<std::string> warnings;
  // A dump that fails writes nothing; the error is told with the path as the user gave it.
  if (!DumpDictionary(bytes, args.codePage, &source, &warnings, &error)) {
    std::fprintf(stderr, "lexora dump: %s: %s\n", path, error.c_str());
    return kExitSome;
  }
  for (const std::string& w : warnings)
    std::fprintf(stderr, "lexora dump: %s: %s\n", path, w.c_str());
  if (!WriteOutput("dump", args.output, source)) return kExitSome;
  // Warnings do not stop the output from being written, but they turn the exit status from 0 into
  // 1.
  return warnings.empty() ? kExitOk : kExitSome;
}

}  // namespace lexora::tools
