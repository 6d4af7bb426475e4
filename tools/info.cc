// lexora info: a dictionary's header fields and figures.
//
//   lexora info [--codepage N] DIC
//
// Prints one "name: value" line per field or figure. Exit status: 0 when
// the dictionary opens (problems of the rest are counted, and lexora
// check lists them), 2 for a usage error, a file that cannot be read, or
// a file the engine cannot open, with the reason.
#include <cstdio>
#include <string>

#include "engine/dict_engine.h"
#include "reader/dict_check.h"
#include "tools/check_options.h"
#include "tools/commands.h"

namespace lexora::tools {

namespace {

void PrintInfoUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora info [--codepage N] DIC\n"
      "\n"
      "Prints the header fields of the dictionary file DIC and figures\n"
      "about it: entries, blocks, the largest block, the kind, the code\n"
      "page of its texts.\n"
      "\n"
      "options:\n"
      "  --codepage N  take the texts to be in code page N\n"
      "  --help        show this text\n"
      "\n"
      "exit status: 0 shown, 2 usage error, a file that cannot be read or\n"
      "a file that is not a dictionary (the reason is shown).\n");
}

void Line(const char* name, const std::string& value) {
  std::printf("%-22s %s\n", (std::string(name) + ":").c_str(), value.c_str());
}

std::string N(unsigned long long v) { return std::to_string(v); }

const OptionSpec kInfoOptions[] = {kLongHelpOption, kCodePageOption};
const Command kInfo = {"info", kInfoOptions, PrintInfoUsage};

}  // namespace

int RunInfo(int argc, char** argv) {
  DictFileArgs args;
  const int status = ReadDictFileArgs(kInfo, argc, argv, &args);
  if (status >= 0) return status;
  const char* path = args.path;
  CheckResult result = CheckDictionary(args.bytes);
  if (!result.headerRead) {
    std::fprintf(stderr, "lexora info: '%s' is not a dictionary: %s\n", path,
                 result.problems.empty() ? "no header"
                                         : result.problems[0].message.c_str());
    return kExitUsage;
  }
  // A file the component cannot open is no dictionary, whatever its
  // header says.
  {
    CDictEngine engine;
    if (engine.Open(path) != DICT_OK) {
      std::string why = engine::DescribeOpenFailure(engine.LastOpenFailure());
      if (!why.empty()) why = ": " + why;
      std::fprintf(stderr, "lexora info: cannot open dictionary '%s'%s\n",
                   path, why.c_str());
      return kExitUsage;
    }
  }
  const DictFigures& f = result.figures;
  Line("file", std::string(path) + ", " + N(f.fileSize) + " bytes");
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
