#include "tools/check_options.h"

#include "tools/commands.h"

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

int ReadDictFileArgs(const Command& command, int argc, char** argv,
                     DictFileArgs* args) {
  const int status =
      ReadCommandLine(command, argc, argv, [args](const Argument& a) {
        if (a.id == kCodePage) return TakeCodePageOption(a, &args->codePage);
        return TakeFileOperand(a, &args->path);
      });
  if (status >= 0) return status;
  if (args->path == nullptr)
    return UsageError(command, "no dictionary file given");
  std::string error;
  if (!ReadWholeFile(args->path, &args->bytes, &error)) {
    std::fprintf(stderr, "lexora %s: cannot read '%s': %s\n", command.name,
                 args->path, error.c_str());
    return kExitUsage;
  }
  return -1;
}

}  // namespace lexora::tools
