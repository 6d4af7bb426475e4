#include "tools/check_options.h"

#include <cstring>

#include "tools/commands.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

int ParseDictFileArgs(const char* command, void (*printUsage)(FILE*),
                      int argc, char** argv, DictFileArgs* args) {
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (!optionsEnded && std::strcmp(a, "--help") == 0) {
      printUsage(stdout);
      return kExitOk;
    }
    if (!optionsEnded && std::strcmp(a, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && std::strcmp(a, "--codepage") == 0) {
      if (i + 1 >= argc)
        return ReportUsageError(command, "--codepage needs a value", nullptr);
      if (!ParseCodePage(argv[++i], &args->codePage))
        return ReportUsageError(command, "unsupported code page", argv[i]);
    } else if (!optionsEnded && a[0] == '-' && a[1] != '\0') {
      return ReportUsageError(command, "unknown option", a);
    } else if (args->path == nullptr) {
      args->path = a;
    } else {
      return ReportUsageError(command, "unexpected argument", a);
    }
  }
  if (args->path == nullptr)
    return ReportUsageError(command, "no dictionary file given", nullptr);
  return -1;
}

}  // namespace

int ReadDictFileArgs(const char* command, void (*printUsage)(FILE*),
                     int argc, char** argv, DictFileArgs* args) {
  const int status = ParseDictFileArgs(command, printUsage, argc, argv, args);
  if (status >= 0) return status;
  std::string error;
  if (!ReadWholeFile(args->path, &args->bytes, &error)) {
    std::fprintf(stderr, "lexora %s: cannot read '%s': %s\n", command,
                 args->path, error.c_str());
    return kExitUsage;
  }
  return -1;
}

}  // namespace lexora::tools
