/*
 * Turns the arguments of check and info into a chosen dictionary and its bytes. The command-line
 * reader hands each argument to one of the Take functions, which return a usage error or "".
 * ReadDictFileArgs then chooses the dictionary, asks why the engine might not open it and reads
 * the whole file.
 */
#include "tools/check_options.h"

#include "platform/arguments.h"
#include "tools/commands.h"
#include "tools/tool_util.h"

namespace lexora::tools {

std::string TakeCodePageOption(const Argument& a, unsigned* codePage) {
  if (!ParseCodePage(a.value.data(), codePage))
    return "unsupported code page '" + std::string(a.value) + "'";
  return "";
}

std::string TakeFileOperand(const Argument& a, const char** file) {
  if (*file != nullptr)
    return "unexpected argument '" + std::string(a.value) + "'";
  *file = a.value.data();
  return "";
}

std::string TakeDictionaryArgument(const Argument& a, std::string* utf8) {
  // The option and the operand fill the same string, so a second of either kind, in any order, is
  // refused here.
  if (!utf8->empty())
    return "more than one dictionary given: '" + std::string(a.value) + "'";
  if (a.id == kDict) return TakeDictOption(a, utf8);
  *utf8 = platform::ArgumentToUtf8(a.value.data());
  // An empty result would look to the check above like no dictionary given, so it is refused at
  // once.
  if (utf8->empty()) return "the dictionary's path is empty";
  return "";
}

int ReadDictFileArgs(const Command& command, int argc, char** argv,
                     DictFileArgs* args) {
  std::string given;
  const int status =
      ReadCommandLine(command, argc, argv, [&](const Argument& a) {
        if (a.id == kCodePage) return TakeCodePageOption(a, &args->codePage);
        return TakeDictionaryArgument(a, &given);
      });
  if (status >= 0) return status;
  args->dict = ChooseDictionary(given);
  args->path = args->dict.shown.c_str();
  args->notOpened = WhyNotOpened(args->dict);
  // A file that is missing, a folder, not a regular file or unreadable is
  // told as lookup tells it; one that is read but is no dictionary is the
  // command's to report.
  if (!args->notOpened.empty() &&
      args->notOpened.rfind("not a dictionary", 0) != 0)
    return CannotOpenDictionary(command.name, args->dict, args->notOpened);
  std::string error;
  if (!ReadWholeFile(args->dict.enginePath.c_str(), &args->bytes, &error))
    return CannotOpenDictionary(command.name, args->dict, error);
  return -1;
}

}  // namespace lexora::tools
