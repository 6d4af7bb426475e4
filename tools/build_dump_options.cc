#include "tools/build_dump_options.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/check_options.h"
#include "tools/commands.h"
#include "tools/tool_util.h"
#include "reader/dict_reader.h"
#include "reader/file_bytes.h"
#include "writer/dict_writer.h"

namespace lexora::tools {

namespace {

int UsageError(const char* command, const std::string& message) {
  return ReportUsageError(command, message.c_str(), nullptr);
}

}  // namespace

int ParseInOutArgs(const char* command, void (*printUsage)(FILE*),
                   bool takesKind, const char* noInput, int argc, char** argv,
                   InOutArgs* args) {
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    const bool option = !optionsEnded && a.size() > 1 && a[0] == '-';
    if (option && a == "--help") {
      printUsage(stdout);
      return kExitOk;
    } else if (option && a == "--") {
      optionsEnded = true;
    } else if (option && (a == "-o" || a == "--codepage" ||
                          (takesKind && a == "--kind"))) {
      if (i + 1 >= argc) return UsageError(command, a + " needs a value");
      const char* v = argv[++i];
      if (a == "-o") {
        if (args->output) return UsageError(command, "-o given twice");
        if (!*v) return UsageError(command, "-o needs a file name");
        args->output = v;
      } else if (a == "--kind") {
        if (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0)
          return UsageError(command,
                            std::string("--kind takes 0 or 1, not '") + v +
                                "'");
        args->kind = v[0] - '0';
      } else if (!ParseCodePage(v, &args->codePage)) {
        return UsageError(command,
                          std::string("unsupported code page '") + v + "'");
      }
    } else if (option) {
      return UsageError(command, "unknown option '" + a + "'");
    } else if (!args->input) {
      args->input = argv[i];
    } else {
      return UsageError(command, "unexpected argument '" + a + "'");
    }
  }
  if (!args->input) return UsageError(command, noInput);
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
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "lexora %s: cannot write to standard output\n",
                 command);
    return false;
  }
  return true;
}

}  // namespace lexora::tools
