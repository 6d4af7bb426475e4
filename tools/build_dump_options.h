// What lexora build, lexora import and lexora dump share: their arguments
// (an input file, "-o FILE" and code-page options) and the checks and
// writes around the output file and the suggestion data beside it.
#ifndef LEXORA_TOOLS_BUILD_DUMP_OPTIONS_H_
#define LEXORA_TOOLS_BUILD_DUMP_OPTIONS_H_

#include <cstdio>
#include <string>

#include "tools/option_parser.h"

namespace lexora::tools {

struct InOutArgs {
  const char* input = nullptr;
  const char* output = nullptr;  // -o; null when not given
  unsigned codePage = 0;         // --codepage; 0 when not given
  int kind = -1;                 // --kind; -1 when not given
  bool mergeDuplicates = false;  // --merge-duplicates
  std::string dict;              // -d/--dict (UTF-8); empty when not given
  bool suggestions = true;       // false with --no-suggestions
  const char* frequencies = nullptr;  // --frequencies FILE
};

// Reads the arguments of command: one input file, and the options of its
// table among "-o FILE", "--codepage N", "--kind 0|1" and "-d DIC" (which
// names the input as an operand does). noInput, when not null, is the
// usage error for arguments without an input file. Returns -1 when the
// arguments are sound; else the exit status, after --help has printed the
// usage on standard output or the usage error has gone to standard error.
int ParseInOutArgs(const Command& command, const char* noInput, int argc,
                   char** argv, InOutArgs* args);

// The whole file at path; false, with the reason on standard error, when
// it cannot be read.
bool ReadInputFile(const char* command, const char* path, std::string* bytes);

// True, with the reason on standard error, when output names the file
// input (described to the user as "the <what>"), so that writing it would
// destroy what is being read. False when output is null.
bool OutputIsInput(const char* command, const char* input, const char* output,
                   const char* what);

// Writes bytes to the file output, which is replaced only when all of it
// is written (a device or pipe is written into instead, see
// WriteFileAtomically), or to standard output when output is null. False, with the
// reason on standard error, when that fails.
bool WriteOutput(const char* command, const char* output,
                 const std::string& bytes);

// The lines of --help that describe --no-suggestions and --frequencies,
// for the commands that write suggestion data beside their output.
extern const char kSuggestionOptionsHelp[];

// Writes the suggestion data of the dictionary just written to
// args.output beside it (OUT.dic.suggest, through a temporary file and a
// rename), weighed with the word-frequency list of --frequencies; nothing
// with --no-suggestions or when the output is not a regular file (a device
// or a pipe). The dictionary stands without it: a frequency list that
// cannot be read, or data that cannot be written, is told in one line on
// standard error and is no failure.
void WriteSuggestionsBeside(const char* command, const InOutArgs& args);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_BUILD_DUMP_OPTIONS_H_
