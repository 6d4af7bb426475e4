// lexora build: compiles a dictionary source into a dictionary file.
//
//   lexora build [--kind 0|1] [--codepage N] [--merge-duplicates]
//                [--no-suggestions] [--frequencies FILE] SOURCE -o OUT.dic
//
// The source format is described in source-format.md among the documents. The output is
// written to a temporary file beside OUT.dic and renamed at the end, so a
// failed build leaves OUT.dic as it was. Its suggestion data goes beside
// it, in OUT.dic.suggest, the same way.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "component/suggest_companion.h"
#include "tools/build_dump_options.h"
#include "tools/commands.h"
#include "tools/documents.h"
#include "tools/tool_util.h"
#include "reader/file_bytes.h"
#include "writer/compiler.h"
#include "writer/source_format.h"

namespace lexora::tools {

namespace {

// Prints the build usage to out. The documents folder fills the first %s and the suggestion
// options' help fills the second, while each %% prints a single %.
void PrintBuildUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora build [--kind 0|1] [--codepage N] [--merge-duplicates]\n"
      "                    [--no-suggestions] [--frequencies FILE]\n"
      "                    SOURCE -o OUT.dic\n"
      "\n"
      "Compiles the dictionary source SOURCE (UTF-8; '-' reads standard\n"
      "input) into the dictionary file OUT.dic. The format of the source is\n"
      "described in %s/source-format.md.\n"
      "Entries are sorted and grouped as the file format requires; entries\n"
      "whose head words compare equal keep their order from the source.\n"
      "Text that does not fit an entry (over 509 bytes) moves to the\n"
      "entry's extended text in a kind-1 file. What cannot be stored is\n"
      "reported with its source line, and so is a head word given twice (a\n"
      "look-up would find only the first) and a head word no look-up can\n"
      "find: one whose first character is U+00FF or above (such as Ł, ÿ or\n"
      "any Cyrillic, Greek or Chinese letter), or whose bytes are no text of\n"
      "the code page.\n"
      "\n"
      "options:\n"
      "  -o OUT.dic     the file to write; it is replaced only when the\n"
      "                 build succeeds\n"
      "  --kind K       1: letter sections and extended texts; 0: neither\n"
      "                 (default: the source's %%kind, else 1)\n"
      "  --codepage N   the code page of the file's texts (default: the\n"
      "                 source's %%codepage, else 1252)\n"
      "  --merge-duplicates\n"
      "                 join the entries of a head word given more than\n"
      "                 once into its first one, texts in source order,\n"
      "                 instead of refusing them\n"
      "%s"
      "  --help         show this text\n"
      "\n"
      "A line of over 65536 bytes is an error, found without reading the\n"
      "rest of it; a source of over 8 GiB, a device, a pipe (but standard\n"
      "input) or a socket is not read.\n"
      "\n"
      "exit status: 0 built, 1 the source has errors or cannot be stored,\n"
      "or the output cannot be written, 2 usage error or unreadable source.\n",
      DocumentsFolder().c_str(), kSuggestionOptionsHelp);
}

// The options build accepts. ParseInOutArgs hands each of them to the shared argument taker.
const OptionSpec kBuildOptions[] = {kHelpOption,          kOutputOption,
                                    kCodePageOption,      kKindOption,
                                    kMergeDuplicatesOption,
                                    kNoSuggestionsOption, kFrequenciesOption};
const Command kBuild = {"build", kBuildOptions, PrintBuildUsage};

}  // namespace

// Reads the whole source and refuses an output that is the source. It then compiles, and only
// after that writes the dictionary and its suggestion data. It exits 2 for usage or reading faults
// and 1 for source errors or a failed write.
int RunBuild(int argc, char** argv) {
  InOutArgs args;
  const int status =
      ParseInOutArgs(kBuild, "no source file given", argc, argv, &args);
  // A status of 0 or more is the exit code to stop with, such as from a usage error; -1 means go
  // on.
  if (status >= 0) return status;
  // Without -o, WriteOutput would write to standard output, which build does not allow.
  if (!args.output)
    return UsageError(kBuild, "no output file given (-o OUT.dic)");
  const char* source = args.input;
  const char* output = args.output;
  BuildSettings settings;
  settings.kind = args.kind;
  settings.codePage = args.codePage;
  settings.mergeDuplicates = args.mergeDuplicates;

  std::string text, reason;
  // A source of '-' reads standard input. It is named <stdin> in messages and skips the same-file
  // check below.
  const bool fromStdin = std::strcmp(source, "-") == 0;
  const char* sourceName = fromStdin ? "<stdin>" : source;
  // Read no further than the first line that no entry can hold.
  const TextLimits limits = {kMaxSourceBytes, kMaxSourceLineBytes};
  size_t longLine = 0;
  // A failed read exits 2. An overlong line is not a read failure: it only sets longLine to that
  // line's number.
  if (fromStdin ? !ReadTextStream(stdin, limits, &text, &longLine, &reason)
                : !ReadTextFile(source, limits, &text, &longLine, &reason)) {
    std::fprintf(stderr, "lexora build: cannot read '%s': %s\n", sourceName,
                 reason.c_str());
    return kExitUsage;
  }
  // Neither the output nor its suggestion data may be the source.
  if (!fromStdin &&
      (OutputIsInput("build", source, output, "source") ||
       (args.suggestions &&
        OutputIsInput("build", source, SuggestionCompanionPath(output).c_str(),
                      "source"))))
    return kExitUsage;
  // This check comes after the same-file check, so a source named as the output still exits 2.
  // Otherwise an overlong line exits 1, reported in the source:line form with nothing written.
  if (longLine != 0) {
    std::fprintf(stderr, "lexora build: %s:%zu: %s\nlexora build: nothing written\n",
                 sourceName, longLine, kLongSourceLineMessage);
    return kExitSome;
  }

  std::string bytes;
  std::vector<std::string> errors, notes;
  const bool ok = CompileSource(text, sourceName, settings,
                                &bytes, &errors, &notes);
  // Notes are printed before errors, whether or not the compile succeeded.
  for (const std::string& n : notes)
    std::fprintf(stderr, "lexora build: note: %s\n", n.c_str());
  for (const std::string& e : errors)
    std::fprintf(stderr, "lexora build: %s\n", e.c_str());
  if (!ok) {
    std::fprintf(stderr, "lexora build: nothing written\n");
    return kExitSome;
  }
  // The dictionary is written first because WriteSuggestionsBeside does nothing unless the output
  // is already a regular file. Its own failures are only notes, so the exit status stays 0.
  if (!WriteOutput("build", output, bytes)) return kExitSome;
  WriteSuggestionsBeside("build", args);
  return kExitOk;
}

}  // namespace lexora::tools
