// lexora check: a dictionary file against every rule of the format.
//
//   lexora check [--codepage N] DIC
//
// Lists each problem with its place on standard output, one per line:
// "PLACE: WHAT [RULE]", then a summary line. Exit status: 0 for a sound
// file, 1 for a file with problems, 2 for a usage error or a file that
// cannot be read.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/check_options.h"
#include "tools/commands.h"
#include "writer/dict_check.h"

namespace lexora::tools {

namespace {

void PrintCheckUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora check [--codepage N] DIC\n"
      "\n"
      "Checks the dictionary file DIC against every rule of the format:\n"
      "header, index tables, sub-index order, block bounds, entries that\n"
      "fill their blocks exactly, keys and order of the entries, links and\n"
      "extended texts. Each problem is printed on its own line with its\n"
      "place (bucket, record, block offset, entry) and the rule's name.\n"
      "\n"
      "options:\n"
      "  --codepage N  show head words in code page N (default: the one\n"
      "                the file records, else a guess)\n"
      "  --help        show this text\n"
      "\n"
      "exit status: 0 sound, 1 problems found, 2 usage error or a file\n"
      "that cannot be read.\n");
}

int UsageError(const char* message, const char* arg) {
  if (arg != nullptr)
    std::fprintf(stderr, "lexora check: %s '%s'\n", message, arg);
  else
    std::fprintf(stderr, "lexora check: %s\n", message);
  std::fprintf(stderr, "Try 'lexora check --help'.\n");
  return kExitUsage;
}

}  // namespace

int RunCheck(int argc, char** argv) {
  unsigned codePage = 0;
  const char* path = nullptr;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (!optionsEnded && std::strcmp(a, "--help") == 0) {
      PrintCheckUsage(stdout);
      return kExitOk;
    }
    if (!optionsEnded && std::strcmp(a, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && std::strcmp(a, "--codepage") == 0) {
      if (i + 1 >= argc) return UsageError("--codepage needs a value", nullptr);
      if (!ParseCodePage(argv[++i], &codePage))
        return UsageError("unsupported code page", argv[i]);
    } else if (!optionsEnded && a[0] == '-' && a[1] != '\0') {
      return UsageError("unknown option", a);
    } else if (path == nullptr) {
      path = a;
    } else {
      return UsageError("unexpected argument", a);
    }
  }
  if (path == nullptr) return UsageError("no dictionary file given", nullptr);

  std::string bytes, error;
  if (!ReadWholeFile(path, &bytes, &error)) {
    std::fprintf(stderr, "lexora check: cannot read '%s': %s\n", path,
                 error.c_str());
    return kExitUsage;
  }
  CheckResult result = CheckDictionary(bytes);
  const char* how = "";
  unsigned shownCodePage = ChooseCodePage(codePage, result.figures, &how);
  auto show = [shownCodePage](const std::string& word) {
    return ShowWord(shownCodePage, word);
  };
  for (const CheckProblem& p : result.problems) {
    std::printf("%s: %s [%s]\n", DescribePlace(p.place, show).c_str(),
                p.message.c_str(), p.rule);
  }
  if (result.problemCount > result.problems.size()) {
    std::printf("... and %llu more problems, not listed\n",
                static_cast<unsigned long long>(result.problemCount -
                                                result.problems.size()));
  }
  const DictFigures& f = result.figures;
  if (result.problemCount == 0) {
    std::printf("%s: sound: %llu entries in %llu blocks\n", path,
                static_cast<unsigned long long>(f.entries),
                static_cast<unsigned long long>(f.blocks));
    return kExitOk;
  }
  std::printf("%s: %llu problem%s\n", path,
              static_cast<unsigned long long>(result.problemCount),
              result.problemCount == 1 ? "" : "s");
  return kExitSome;
}

}  // namespace lexora::tools
