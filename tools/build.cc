// lexora build: compiles a dictionary source into a dictionary file.
//
//   lexora build [--kind 0|1] [--codepage N] SOURCE -o OUT.dic
//
// The source format is described in docs/source-format.md. The output is
// written to a temporary file beside OUT.dic and renamed at the end, so a
// failed build leaves OUT.dic as it was.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/check_options.h"
#include "tools/commands.h"
#include "writer/compiler.h"
#include "writer/dict_reader.h"

namespace lexora::tools {

namespace {

void PrintBuildUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora build [--kind 0|1] [--codepage N] SOURCE -o OUT.dic\n"
      "\n"
      "Compiles the dictionary source SOURCE (UTF-8; '-' reads standard\n"
      "input) into the dictionary file OUT.dic. The format of the source is\n"
      "described in docs/source-format.md. Entries are sorted and grouped\n"
      "as the file format requires; entries whose head words compare equal\n"
      "keep their order from the source. Text that does not fit an entry\n"
      "(over 509 bytes) moves to the entry's extended text in a kind-1\n"
      "file. What cannot be stored is reported with its source line.\n"
      "\n"
      "options:\n"
      "  -o OUT.dic     the file to write; it is replaced only when the\n"
      "                 build succeeds\n"
      "  --kind K       1: letter sections and extended texts; 0: neither\n"
      "                 (default: the source's %%kind, else 1)\n"
      "  --codepage N   the code page of the file's texts (default: the\n"
      "                 source's %%codepage, else 1252)\n"
      "  --help         show this text\n"
      "\n"
      "exit status: 0 built, 1 the source has errors or cannot be stored,\n"
      "or the output cannot be written, 2 usage error or unreadable source.\n");
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "lexora build: %s\nTry 'lexora build --help'.\n",
               message.c_str());
  return kExitUsage;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

int RunBuild(int argc, char** argv) {
  BuildSettings settings;
  const char* source = nullptr;
  const char* output = nullptr;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    const bool option = !optionsEnded && a.size() > 1 && a[0] == '-';
    if (option && a == "--help") {
      PrintBuildUsage(stdout);
      return kExitOk;
    } else if (option && a == "--") {
      optionsEnded = true;
    } else if (option && (a == "-o" || a == "--kind" || a == "--codepage")) {
      if (i + 1 >= argc) return UsageError(a + " needs a value");
      const char* v = argv[++i];
      if (a == "-o") {
        if (output) return UsageError("-o given twice");
        if (!*v) return UsageError("-o needs a file name");
        output = v;
      } else if (a == "--kind") {
        if (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0)
          return UsageError(std::string("--kind takes 0 or 1, not '") + v + "'");
        settings.kind = v[0] - '0';
      } else if (!ParseCodePage(v, &settings.codePage)) {
        return UsageError(std::string("unsupported code page '") + v + "'");
      }
    } else if (option) {
      return UsageError("unknown option '" + a + "'");
    } else if (!source) {
      source = argv[i];
    } else {
      return UsageError("unexpected argument '" + a + "'");
    }
  }
  if (!source) return UsageError("no source file given");
  if (!output) return UsageError("no output file given (-o OUT.dic)");

  std::string text;
  const bool fromStdin = std::strcmp(source, "-") == 0;
  if (fromStdin) {
    text.assign(std::istreambuf_iterator<char>(std::cin),
                std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      std::fprintf(stderr, "lexora build: cannot read standard input\n");
      return kExitUsage;
    }
  } else if (!ReadFileBytes(source, &text)) {
    std::fprintf(stderr, "lexora build: cannot read '%s'\n", source);
    return kExitUsage;
  }
  if (!fromStdin && SameFile(source, output)) {
    std::fprintf(stderr,
                 "lexora build: the output '%s' is the source; name another "
                 "file\n",
                 output);
    return kExitUsage;
  }

  std::string bytes;
  std::vector<std::string> errors, notes;
  const bool ok = CompileSource(text, fromStdin ? "<stdin>" : source, settings,
                                &bytes, &errors, &notes);
  for (const std::string& n : notes)
    std::fprintf(stderr, "lexora build: note: %s\n", n.c_str());
  for (const std::string& e : errors)
    std::fprintf(stderr, "lexora build: %s\n", e.c_str());
  if (!ok) {
    std::fprintf(stderr, "lexora build: nothing written\n");
    return kExitSome;
  }
  std::string error;
  if (!WriteFileAtomically(output, bytes, &error)) {
    std::fprintf(stderr, "lexora build: %s\n", error.c_str());
    return kExitSome;
  }
  return kExitOk;
}

}  // namespace lexora::tools
