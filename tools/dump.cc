// lexora dump: writes a dictionary file back as source.
//
//   lexora dump [--codepage N] DIC [-o SOURCE]
//
// "lexora build" of the result gives a file that answers every look-up
// and word-list step as DIC does, and the very same bytes when DIC was
// written by "lexora build".
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/check_options.h"
#include "tools/commands.h"
#include "writer/compiler.h"
#include "writer/dict_reader.h"

namespace lexora::tools {

namespace {

void PrintDumpUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora dump [--codepage N] DIC [-o SOURCE]\n"
      "\n"
      "Writes the dictionary file DIC as source text (UTF-8, the format of\n"
      "docs/source-format.md), to standard output or to SOURCE. Building\n"
      "that source gives a dictionary that answers every look-up as DIC\n"
      "does.\n"
      "\n"
      "options:\n"
      "  -o SOURCE      write to SOURCE, replacing it only when the dump\n"
      "                 succeeds\n"
      "  --codepage N   the code page of DIC's texts when DIC does not\n"
      "                 record one (default: the ANSI code page)\n"
      "  --help         show this text\n"
      "\n"
      "exit status: 0 written, 1 a damaged file, an output that cannot be\n"
      "written, or entries left out, 2 usage error or unreadable file.\n");
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "lexora dump: %s\nTry 'lexora dump --help'.\n",
               message.c_str());
  return kExitUsage;
}

}  // namespace

int RunDump(int argc, char** argv) {
  unsigned codePage = 0;
  const char* path = nullptr;
  const char* output = nullptr;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    const bool option = !optionsEnded && a.size() > 1 && a[0] == '-';
    if (option && a == "--help") {
      PrintDumpUsage(stdout);
      return kExitOk;
    } else if (option && a == "--") {
      optionsEnded = true;
    } else if (option && (a == "-o" || a == "--codepage")) {
      if (i + 1 >= argc) return UsageError(a + " needs a value");
      const char* v = argv[++i];
      if (a == "-o") {
        if (output) return UsageError("-o given twice");
        if (!*v) return UsageError("-o needs a file name");
        output = v;
      } else if (!ParseCodePage(v, &codePage)) {
        return UsageError(std::string("unsupported code page '") + v + "'");
      }
    } else if (option) {
      return UsageError("unknown option '" + a + "'");
    } else if (!path) {
      path = argv[i];
    } else {
      return UsageError("unexpected argument '" + a + "'");
    }
  }
  if (!path) return UsageError("no dictionary file given");

  std::error_code ec;
  if (output && std::filesystem::equivalent(path, output, ec) && !ec) {
    std::fprintf(stderr,
                 "lexora dump: the output '%s' is the dictionary; name another "
                 "file\n",
                 output);
    return kExitUsage;
  }
  std::string bytes;
  if (!ReadFileBytes(path, &bytes)) {
    std::fprintf(stderr, "lexora dump: cannot read '%s'\n", path);
    return kExitUsage;
  }
  std::string source, error;
  std::vector<std::string> warnings;
  if (!DumpDictionary(bytes, codePage, &source, &warnings, &error)) {
    std::fprintf(stderr, "lexora dump: %s: %s\n", path, error.c_str());
    return kExitSome;
  }
  for (const std::string& w : warnings)
    std::fprintf(stderr, "lexora dump: %s: %s\n", path, w.c_str());
  if (output) {
    if (!WriteFileAtomically(output, source, &error)) {
      std::fprintf(stderr, "lexora dump: %s\n", error.c_str());
      return kExitSome;
    }
  } else if (std::fwrite(source.data(), 1, source.size(), stdout) !=
                 source.size() ||
             std::fflush(stdout) != 0) {
    std::fprintf(stderr, "lexora dump: cannot write to standard output\n");
    return kExitSome;
  }
  return warnings.empty() ? kExitOk : kExitSome;
}

}  // namespace lexora::tools
