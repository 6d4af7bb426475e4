// lexora browse: the head words around a word, in dictionary order.
//
//   lexora browse [--dict PATH] [--count N] [--reverse] WORD
//
// Prints the head word at which the engine's word list starts for WORD,
// then up to N - 1 further head words forwards (backwards with
// --reverse), one per line, stopping early at the dictionary's end.
// Exit status: 0 when a list was found, 1 when none was (nothing on
// standard output), 2 on a usage error or a dictionary that cannot be
// opened.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dict_engine.h"
#include "platform/arguments.h"
#include "platform/codepage.h"
#include "tools/commands.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

constexpr char kDefaultDictionary[] = "dmlex.dic";
constexpr int32_t kDefaultCount = 10;

void PrintBrowseUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora browse [--dict PATH] [--count N] [--reverse] WORD\n"
      "\n"
      "Prints the head word at which the dictionary's word list starts for\n"
      "WORD (WORD itself when it is stored, else the stored head word that\n"
      "answers it), then the head words that follow it in dictionary order,\n"
      "one per line, trailing blanks kept. Stops early at the end (or, with\n"
      "--reverse, the beginning) of the dictionary.\n"
      "\n"
      "options:\n"
      "  --dict PATH   dictionary file (default: %s next to lexora)\n"
      "  --count N     print at most N head words, N >= 1 (default: %d)\n"
      "  --reverse     walk backwards instead of forwards\n"
      "  --help        show this text\n"
      "  --            end of options (for a WORD that begins with '-')\n"
      "\n"
      "exit status: 0 words printed, 1 no head word found for WORD,\n"
      "2 usage error, dictionary that cannot be opened, or a walk stopped\n"
      "because the dictionary could no longer be read.\n",
      kDefaultDictionary, kDefaultCount);
}

int UsageError(const char* message, const char* arg) {
  return ReportUsageError("browse", message, arg);
}

// A head word (ANSI code page) as UTF-8, every byte kept.
void PrintHeadWord(const char* headWord) {
  std::string line = AnsiToUtf8(headWord, std::strlen(headWord));
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

int RunBrowse(int argc, char** argv) {
  const char* dictPath = nullptr;
  const char* word = nullptr;
  int32_t count = kDefaultCount;
  bool reverse = false;
  bool optionsEnded = false;

  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0) {
        optionsEnded = true;
      } else if (std::strcmp(arg, "--help") == 0 ||
                 std::strcmp(arg, "-h") == 0) {
        PrintBrowseUsage(stdout);
        return kExitOk;
      } else if (std::strcmp(arg, "--reverse") == 0) {
        reverse = true;
      } else if (std::strcmp(arg, "--dict") == 0) {
        if (++i >= argc) return UsageError("missing value for", arg);
        dictPath = argv[i];
      } else if (std::strcmp(arg, "--count") == 0) {
        if (++i >= argc) return UsageError("missing value for", arg);
        if (!ParseInt32(argv[i], &count) || count < 1)
          return UsageError("--count needs a whole number of at least 1, not",
                            argv[i]);
      } else {
        return UsageError("unknown option", arg);
      }
      continue;
    }
    if (word != nullptr) return UsageError("more than one word:", arg);
    word = arg;
  }
  if (word == nullptr) return UsageError("no word given", nullptr);

  const std::string path =
      dictPath != nullptr ? std::string(dictPath) : DefaultDictionaryPath();
  CDictEngine engine;
  if (path.empty() || engine.Open(path.c_str()) != DICT_OK) {
    std::fprintf(stderr, "lexora browse: cannot open dictionary '%s'\n",
                 path.empty() ? "dmlex.dic next to lexora" : path.c_str());
    return kExitUsage;
  }

  // The word goes to the engine as it is, in the ANSI code page.
  const std::u16string wide =
      platform::Utf8ToWide(platform::ArgumentToUtf8(word));
  // OLECHAR is a 16-bit unit on every platform, char16_t only outside
  // Windows.
  const std::string ansi = platform::WideToAnsi(
      reinterpret_cast<const OLECHAR*>(wide.data()), wide.size());

  char* headWord = nullptr;
  WordList** list = engine.GetWordList(ansi.c_str(), &headWord);
  if (list == nullptr || headWord == nullptr) {
    std::fprintf(stderr, "lexora browse: no head word found for '%s'\n",
                 word);
    return kExitSome;
  }
  PrintHeadWord(headWord);
  for (int32_t printed = 1; printed < count; ++printed) {
    int stepped = reverse ? engine.PrevWord(list, &headWord)
                          : engine.NextWord(list, &headWord);
    if (!stepped && engine.StepReadFailed()) {
      // Not the end: the file shrank or fails while open.
      std::fflush(stdout);
      std::fprintf(stderr,
                   "lexora browse: stopped: '%s' can no longer be read\n",
                   path.c_str());
      return kExitUsage;
    }
    if (!stepped) {
      // The end of the dictionary leaves the list in place; a block that
      // cannot be listed leaves none.
      if (*list == nullptr)
        std::fprintf(stderr,
                     "lexora browse: stopped at a damaged block of '%s'\n",
                     path.c_str());
      break;
    }
    PrintHeadWord(headWord);
  }
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace lexora::tools
