// lexora browse: the head words around a word, in dictionary order.
//
//   lexora browse [-d PATH] [--count N] [--reverse] WORD
//
// Prints the head word at which the engine's word list starts for WORD,
// then up to N - 1 further head words forwards (backwards with
// --reverse), one per line, stopping early at the dictionary's end.
// Exit status: 0 when a list was found, 1 when none was (nothing on
// standard output), 2 on a usage error or a dictionary that cannot be
// opened.
#include <cstdint>
#include <cstdio>
#include <string>

#include "component/lexicon.h"
#include "platform/arguments.h"
#include "tools/commands.h"
#include "tools/lexicon_set.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

constexpr char kDefaultDictionary[] = "dmlex.dic";
constexpr int32_t kDefaultCount = 10;

void PrintBrowseUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora browse [-d PATH] [--count N] [--reverse] WORD\n"
      "\n"
      "Prints the head word at which the dictionary's word list starts for\n"
      "WORD (WORD itself when it is stored, else the stored head word that\n"
      "answers it), then the head words that follow it in dictionary order,\n"
      "one per line, trailing blanks kept. Stops early at the end (or, with\n"
      "--reverse, the beginning) of the dictionary.\n"
      "\n"
      "options:\n"
      "  -d, --dict PATH\n"
      "                dictionary file (default: the file LEXORA_DICT names,\n"
      "                else share/lexora/%s of the tree lexora is\n"
      "                installed in, else %s next to lexora)\n"
      "  --count N     print at most N head words, N >= 1 (default: %d)\n"
      "  --reverse     walk backwards instead of forwards\n"
      "  --help        show this text\n"
      "  --            end of options (for a WORD that begins with '-')\n"
      "\n"
      "exit status: 0 words printed, 1 no head word found for WORD,\n"
      "2 usage error, dictionary that cannot be opened, or a walk stopped\n"
      "because the dictionary could no longer be read.\n",
      kDefaultDictionary, kDefaultDictionary, kDefaultCount);
}

const OptionSpec kBrowseOptions[] = {kHelpOption, kDictOption, kCountOption,
                                     kReverseOption};
const Command kBrowse = {"browse", kBrowseOptions, PrintBrowseUsage};

struct Options {
  std::string dict;  // UTF-8; empty for the default dictionary
  int32_t count = kDefaultCount;
  bool reverse = false;
  const char* word = nullptr;  // as given
};

std::string TakeBrowseArgument(const Argument& a, Options* o) {
  switch (a.id) {
    case kDict:
      return TakeDictOption(a, &o->dict);
    case kCount:
      if (!ParseInt32(a.value.data(), &o->count) || o->count < 1)
        return "--count needs a whole number of at least 1, not '" +
               std::string(a.value) + "'";
      return "";
    case kReverse:
      o->reverse = true;
      return "";
    default:  // kOperand
      if (o->word != nullptr)
        return "more than one word: '" + std::string(a.value) + "'";
      o->word = a.value.data();
      return "";
  }
}

// A head word, every byte kept.
void PrintHeadWord(std::string line) {
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

int RunBrowse(int argc, char** argv) {
  Options o;
  const int parsed =
      ReadCommandLine(kBrowse, argc, argv, [&o](const Argument& a) {
        return TakeBrowseArgument(a, &o);
      });
  if (parsed >= 0) return parsed;
  if (o.word == nullptr) return UsageError(kBrowse, "no word given");
  const char* word = o.word;

  // Of a list in LEXORA_DICT, the word list of the first dictionary.
  const std::vector<std::string> listed = DefaultDictionaryPaths();
  const std::string shownPath =
      !o.dict.empty() ? o.dict : listed.empty() ? std::string() : listed[0];
  Lexicon lexicon;
  std::string why;
  if (shownPath.empty() ||
      lexicon.Open(o.dict.empty() ? platform::ArgumentToUtf8(shownPath.c_str())
                                  : o.dict,
                   &why) != Lexicon::OpenStatus::kOpened) {
    if (!why.empty()) why = ": " + why;
    std::fprintf(stderr, "lexora browse: cannot open dictionary '%s'%s\n",
                 shownPath.empty() ? "dmlex.dic next to lexora"
                                   : shownPath.c_str(),
                 why.c_str());
    return kExitUsage;
  }

  std::string headWord;
  if (lexicon.Browse(platform::ArgumentToUtf8(word), &headWord) !=
      Lexicon::Step::kOk) {
    std::fprintf(stderr, "lexora browse: no head word found for '%s'\n",
                 word);
    return kExitSome;
  }
  PrintHeadWord(headWord);
  for (int32_t printed = 1; printed < o.count; ++printed) {
    const Lexicon::Step step =
        o.reverse ? lexicon.Previous(&headWord) : lexicon.Next(&headWord);
    if (step == Lexicon::Step::kUnreadable) {
      // Not the end: the file shrank or fails while open.
      std::fflush(stdout);
      std::fprintf(stderr,
                   "lexora browse: stopped: '%s' can no longer be read\n",
                   shownPath.c_str());
      return kExitUsage;
    }
    if (step == Lexicon::Step::kDamaged)
      std::fprintf(stderr,
                   "lexora browse: stopped at a damaged block of '%s'\n",
                   shownPath.c_str());
    if (step != Lexicon::Step::kOk) break;
    PrintHeadWord(headWord);
  }
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace lexora::tools
