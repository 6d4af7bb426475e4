// lexora suggest: the head words a person most likely meant.
//
//   lexora suggest [-d PATH] [--count N] WORD...
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "tools/commands.h"
#include "tools/suggest.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

void PrintSuggestUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora suggest [-d PATH] [--count N] WORD...\n"
      "\n"
      "Lists, best first, the words a person most likely meant by each WORD:\n"
      "head words, and inflected forms of them that the dictionary's texts\n"
      "use, within two edits (a character added, dropped or changed, or two\n"
      "neighbours swapped) or sounding as WORD is spelt (enuf: enough), with\n"
      "case and accents not counted (cafe for café), the likelier slips and\n"
      "the more common words first. One line per WORD: the word, a colon and\n"
      "the suggestions separated by commas. They are made from the\n"
      "dictionary's suggestion data (DICT.suggest, which lexora build writes\n"
      "beside it), or from the dictionary itself where there is none.\n"
      "\n"
      "options:\n"
      "  -d, --dict PATH\n"
      "               dictionary file (default: the file LEXORA_DICT names,\n"
      "               else share/lexora/dmlex.dic of the tree lexora is\n"
      "               installed in, else dmlex.dic next to lexora)\n"
      "  --count N    at most N suggestions per word, 1 to 100 (default 5)\n"
      "  --help       show this text\n"
      "  --           end of options (for a WORD that begins with '-')\n"
      "\n"
      "exit status: 0 every word has a suggestion, 1 some word has none,\n"
      "2 usage error or a dictionary that cannot be read.\n");
}

const OptionSpec kSuggestOptions[] = {kHelpOption, kDictOption, kCountOption};
const Command kSuggest = {"suggest", kSuggestOptions, PrintSuggestUsage};

constexpr int32_t kDefaultCount = 5;
constexpr int32_t kMostSuggestions = 100;

struct Options {
  std::string dict;  // UTF-8; empty for the default dictionary
  int32_t count = kDefaultCount;
  std::vector<std::string> words;
};

std::string TakeSuggestArgument(const Argument& a, Options* o) {
  switch (a.id) {
    case kDict:
      return TakeDictOption(a, &o->dict);
    case kCount:
      if (!ParseInt32(a.value.data(), &o->count) || o->count < 1 ||
          o->count > kMostSuggestions)
        return "--count needs a whole number from 1 to 100, not '" +
               std::string(a.value) + "'";
      return "";
    default:  // kOperand
      o->words.push_back(platform::ArgumentToUtf8(a.value.data()));
      return "";
  }
}

}  // namespace

int RunSuggest(int argc, char** argv) {
  try {
    Options o;
    const int parsed =
        ReadCommandLine(kSuggest, argc, argv, [&o](const Argument& a) {
          return TakeSuggestArgument(a, &o);
        });
    if (parsed >= 0) return parsed;
    if (o.words.empty()) return UsageError(kSuggest, "no word given");
    const std::string shownPath =
        o.dict.empty() ? DefaultDictionaryPath() : o.dict;
    const std::string path = o.dict.empty() ? shownPath : EnginePath(o.dict);
    std::string note;
    std::unique_ptr<SuggestionIndex> index =
        path.empty() ? nullptr : SuggestionIndex::ForDictionary(path, &note);
    if (index == nullptr) {
      std::string error = "lexora's own path is unknown";
      std::vector<SuggestionIndex::HeadWord> headWords;
      if (!path.empty()) ReadHeadWordsForSuggestions(path, &headWords, &error);
      std::fprintf(stderr, "lexora suggest: cannot read dictionary '%s': %s\n",
                   shownPath.empty() ? "dmlex.dic next to lexora"
                                     : shownPath.c_str(),
                   error.c_str());
      return kExitUsage;
    }
    if (!note.empty()) std::fprintf(stderr, "lexora suggest: %s\n", note.c_str());
    bool all = true;
    for (const std::string& w : o.words) {
      const std::vector<std::string> s = index->Suggest(w, o.count);
      all = all && !s.empty();
      std::string line = TerminalSafe(w) + ":";
      for (size_t k = 0; k < s.size(); ++k)
        line += (k == 0 ? " " : ", ") + TerminalSafe(s[k]);
      line += "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "lexora suggest: cannot write the output\n");
      return kExitUsage;
    }
    return all ? kExitOk : kExitSome;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexora suggest: %s\n", e.what());
    return kExitUsage;
  }
}

}  // namespace lexora::tools
