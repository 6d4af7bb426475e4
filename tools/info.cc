// lexora info: a dictionary's header fields and figures.
//
//   lexora info [--codepage N] [-d DIC | DIC]
//
// Prints one "name: value" line per field or figure. Exit status: 0 when
// the dictionary opens (problems of the rest are counted, and lexora
// check lists them), 2 for a usage error or a dictionary that cannot be
// opened, with the reason.
#include <cstdio>
#include <string>

#include "import/about_file.h"
#include "reader/dict_check.h"
#include "tools/check_options.h"
#include "tools/commands.h"
#include "tools/dictionary_choice.h"

namespace lexora::tools {

namespace {

void PrintInfoUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora info [--codepage N] [-d DIC | DIC]\n"
      "\n"
      "Prints the header fields of the dictionary file DIC (default: the\n"
      "default dictionary) and figures about it: entries, blocks, the\n"
      "largest block, the kind, the code page of its texts; for an\n"
      "imported dictionary, the title, source and licence kept beside it\n"
      "(DIC's name with .about for .dic).\n"
      "\n"
      "options:\n"
      "  -d, --dict DIC\n"
      "                the dictionary file, as DIC alone (default: the file\n"
      "                LEXORA_DICT names, else share/lexora/dmlex.dic of the\n"
      "                tree lexora is installed in, else dmlex.dic next to\n"
      "                lexora)\n"
      "  --codepage N  take the texts to be in code page N\n"
      "  --help        show this text\n"
      "\n"
      "exit status: 0 shown, 2 usage error or a dictionary that cannot be\n"
      "opened (the reason is shown).\n");
}

void Line(const char* name, const std::string& value) {
  std::printf("%-22s %s\n", (std::string(name) + ":").c_str(), value.c_str());
}

std::string N(unsigned long long v) { return std::to_string(v); }

const OptionSpec kInfoOptions[] = {kHelpOption, kDictOption,
                                   kCodePageOption};
const Command kInfo = {"info", kInfoOptions, PrintInfoUsage};

}  // namespace

int RunInfo(int argc, char** argv) {
  DictFileArgs args;
  const int status = ReadDictFileArgs(kInfo, argc, argv, &args);
  if (status >= 0) return status;
  const char* path = args.path;
  // A file the component cannot open is no dictionary, whatever its
  // header says.
  if (!args.notOpened.empty())
    return CannotOpenDictionary("info", args.dict, args.notOpened);
  CheckResult result = CheckDictionary(args.bytes);
  if (!result.headerRead)
    return CannotOpenDictionary(
        "info", args.dict,
        "not a dictionary: " + (result.problems.empty()
                                    ? std::string("no header")
                                    : result.problems[0].message));
  const DictFigures& f = result.figures;
  Line("file", std::string(path) + ", " + N(f.fileSize) + " bytes");
  // What an imported dictionary says about itself, from the file beside it.
  // One that describes another dictionary is not shown, and told once.
  import::About about;
  const import::AboutStatus aboutStatus = import::ReadAbout(path, &about);
  if (aboutStatus == import::AboutStatus::kRead) {
    Line("title", about.title);
    if (!about.source.empty()) Line("source", about.source);
    if (!about.licence.empty()) Line("licence", about.licence);
    if (!about.importedFrom.empty()) Line("imported from", about.importedFrom);
  } else if (aboutStatus == import::AboutStatus::kOtherDictionary) {
    std::fprintf(stderr, "lexora info: note: %s\n",
                 import::StaleAboutNote(path).c_str());
  }
  Line("preamble", f.preamble ? "\"EDAT\" with " + N(f.preambleRecords) +
                                    " records of 262 bytes"
                              : std::string("none"));
  Line("header at", "file offset " + N(f.base));
  Line("BodyOffset", N(f.bodyOffset));
  Line("BucketCount", N(f.bucketCount));
  Line("Kind", N(f.kind) + (f.kind == 1 ? " (letter sections, extended texts)"
                                        : " (no letter sections)"));
  Line("SubIndexRecordSize", N(f.subIndexRecordSize));
  Line("SubIndexRecordCount", N(f.subIndexRecordCount));
  const char* how = "";
  unsigned cp = ChooseCodePage(args.codePage, f, &how);
  Line("code page", N(cp) + " (" + how + ")");
  Line("entries", N(f.entries));
  Line("linked entries", N(f.linkedEntries));
  Line("blocks", N(f.blocks));
  Line("buckets in use", N(f.nonEmptyBuckets) + " of 676");
  Line("largest block",
       f.blocks == 0 ? std::string("none")
                     : N(f.largestBlock) + " bytes (key '" +
                           ShowWord(cp, f.largestBlockKey) + "')");
  if (f.kind == 1) Line("letter sections", N(f.letterSectionBytes) + " bytes");
  Line("bucket data", N(f.bucketDataLength) + " bytes");
  Line("problems", result.problemCount == 0
                       ? std::string("none")
                       : N(result.problemCount) + " (see lexora check)");
  return kExitOk;
}

}  // namespace lexora::tools
