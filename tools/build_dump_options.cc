/*
 * Argument handling and file helpers for commands that take one input and write one output, such
 * as build. ParseInOutArgs feeds each parsed argument to TakeInOutArgument, which fills an
 * InOutArgs and returns an empty string to accept it or a message naming what is wrong.
 * OutputIsInput keeps an output from landing on its input. WriteOutput writes a named file through
 * WriteFileAtomically, or writes to standard output when there is no name. WriteSuggestionsBeside
 * then adds the suggestion data next to an output that exists as a regular file.
 */
#include "tools/build_dump_options.h"

#include <filesystem>
#include <system_error>

#include "component/suggest.h"
#include "tools/check_options.h"
#include "tools/commands.h"
#include "tools/suggest_write.h"
#include "reader/dict_reader.h"
#include "reader/file_bytes.h"
#include "writer/dict_writer.h"

namespace lexora::tools {

namespace {

std::string TakeInOutArgument(const Argument& a, InOutArgs* args) {
  switch (a.id) {
    case kOutput:
      if (args->output) return "-o given twice";
      if (a.value.empty()) return "-o needs a file name";
      args->output = a.value.data();
      return "";
    case kKind:
      if (a.value != "0" && a.value != "1")
        return "--kind takes 0 or 1, not '" + std::string(a.value) + "'";
      // Only "0" or "1" get here, so subtracting '0' gives 0 or 1.
      args->kind = a.value[0] - '0';
      return "";
    case kCodePage:
      return TakeCodePageOption(a, &args->codePage);
    case kNoSuggestions:
      args->suggestions = false;
      return "";
    case kFrequencies:
      if (a.value.empty()) return "--frequencies needs a file name";
      args->frequencies = a.value.data();
      return "";
    case kMergeDuplicates:
      args->mergeDuplicates = true;
      return "";
    case kDict:
      // The dictionary can come from -d or from an operand, but not both. Each branch checks the
      // other's field, so either order is caught: '-d a.dic b' fails at b, and 'b -d a.dic' fails
      // at -d.
      if (args->input != nullptr)
        return "more than one dictionary given: '" + std::string(a.value) +
               "'";
      return TakeDictionaryArgument(a, &args->dict);
    default:  // kOperand
      if (!args->dict.empty())
        return "more than one dictionary given: '" + std::string(a.value) +
               "'";
      return TakeFileOperand(a, &args->input);
  }
}

}  // namespace

int ParseInOutArgs(const Command& command, const char* noInput, int argc,
                   char** argv, InOutArgs* args) {
  const int status =
      ReadCommandLine(command, argc, argv, [args](const Argument& a) {
        return TakeInOutArgument(a, args);
      });
  if (status >= 0) return status;
  // A null noInput makes the input optional; -1 tells the caller to go on.
  if (!args->input && noInput != nullptr) return UsageError(command, noInput);
  return -1;
}

bool ReadInputFile(const char* command, const char* path, std::string* bytes) {
  std::string reason;
  if (ReadWholeFile(path, bytes, &reason)) return true;
  std::fprintf(stderr, "lexora %s: cannot read '%s': %s\n", command, path,
               reason.c_str());
  return false;
}

bool OutputIsInput(const char* command, const char* input, const char* output,
                   const char* what) {
  std::error_code ec;
  // equivalent compares the files themselves, so two different paths to one file match. Any error
  // counts as different files, so a failed check never blocks the command.
  if (output == nullptr || !std::filesystem::equivalent(input, output, ec) ||
      ec)
    return false;
  std::fprintf(stderr,
               "lexora %s: the output '%s' is the %s; name another file\n",
               command, output, what);
  return true;
}

bool WriteOutput(const char* command, const char* output,
                 const std::string& bytes) {
  if (output != nullptr) {
    std::string error;
    if (WriteFileAtomically(output, bytes, &error)) return true;
    std::fprintf(stderr, "lexora %s: %s\n", command, error.c_str());
    return false;
  }
  // Both the byte count and the flush are checked, so a short write or an error that only shows at
  // flush is reported.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "lexora %s: cannot write to standard output\n",
                 command);
    return false;
  }
  return true;
}

const char kSuggestionOptionsHelp[] =
    "  --no-suggestions\n"
    "                 do not write OUT.dic.suggest, the suggestion data\n"
    "                 that lets a word that is not found get its\n"
    "                 suggestions without the whole dictionary being read\n"
    "                 (without it they are made from the dictionary, the\n"
    "                 same suggestions, more slowly)\n"
    "  --frequencies FILE\n"
    "                 a word-frequency list (a word and its count a line)\n"
    "                 that tells the suggestion data how common words are,\n"
    "                 beside the dictionary's own texts\n";

// Does nothing when suggestions are off, there is no output file, or the output is not a regular
// file. Every problem here is printed only as a note and nothing is returned, so the caller's exit
// status cannot change.
void WriteSuggestionsBeside(const char* command, const InOutArgs& args) {
  std::error_code ec;
  if (!args.suggestions || args.output == nullptr ||
      !std::filesystem::is_regular_file(args.output, ec))
    return;
  WordFrequencies frequencies;
  std::string error;
  if (args.frequencies != nullptr &&
      !ReadWordFrequencies(args.frequencies, &frequencies, &error)) {
    std::fprintf(stderr,
                 "lexora %s: note: '%s' not read (%s): suggestion data made "
                 "without it\n",
                 command, args.frequencies, error.c_str());
  }
  if (!WriteSuggestionCompanion(
          args.output, args.frequencies != nullptr ? &frequencies : nullptr,
          &error))
    std::fprintf(stderr, "lexora %s: note: no suggestion data written: %s\n",
                 command, error.c_str());
}

}  // namespace lexora::tools
