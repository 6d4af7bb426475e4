// lexora suggest: the head words a person most likely meant.
//
//   lexora suggest [-d PATH] [--count N] WORD...
#include <cstdio>
#include <exception>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "component/lexicon.h"
#include "platform/arguments.h"
#include "tools/commands.h"
#include "tools/dictionary_choice.h"
#include "tools/lexicon_set.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

void PrintSuggestUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora suggest [-d PATH]... [--count N] WORD...\n"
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
      "               installed in, else dmlex.dic next to lexora); given\n"
      "               more than once (or LEXORA_DICT as a ':'-separated\n"
      "               list), the suggestions of each are merged: the first\n"
      "               of each dictionary, in order, then the second, ...\n"
      "  --count N    at most N suggestions per word, 1 to 100 (default 5)\n"
      "  --help       show this text\n"
      "  --           end of options (for a WORD that begins with '-')\n"
      "\n"
      "exit status: 0 every word has a suggestion, 1 some word has none,\n"
      "2 usage error or a dictionary that cannot be opened.\n");
}

const OptionSpec kSuggestOptions[] = {kHelpOption, kDictOption, kCountOption};
const Command kSuggest = {"suggest", kSuggestOptions, PrintSuggestUsage};

constexpr int32_t kDefaultCount = 5;
constexpr int32_t kMostSuggestions = 100;

struct Options {
  std::string dict;  // UTF-8; empty for the default dictionary
  std::vector<std::string> dicts;  // every -d, in order
  int32_t count = kDefaultCount;
  std::vector<std::string> words;
};

std::string TakeSuggestArgument(const Argument& a, Options* o) {
  switch (a.id) {
    case kDict: {
      const std::string error = TakeDictOption(a, &o->dict);
      if (error.empty()) o->dicts.push_back(o->dict);
      return error;
    }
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

// One line for each word: the word, a colon and its suggestions, best
// first. suggest(word, &list) fills the list. Exit status 0 when every
// word has a suggestion, 1 when some has none, 2 when the output cannot be
// written.
int PrintSuggestions(
    const Options& o,
    const std::function<void(const std::string&, std::vector<std::string>*)>&
        suggest) {
  bool all = true;
  std::vector<std::string> s;
  for (const std::string& w : o.words) {
    // The empty word means nothing a person may have meant.
    s.clear();
    if (!w.empty()) suggest(w, &s);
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
}

// The suggestions of several dictionaries, merged (tools/lexicon_set.h).
int SuggestFromSeveral(const std::vector<std::string>& paths, const Options& o) {
  LexiconSet set;
  set.SetSuggestionsNote([](const std::string& note) {
    std::fprintf(stderr, "lexora suggest: %s\n", note.c_str());
  });
  std::string failed, error;
  if (!set.Open(paths, &failed, &error) ||
      !set.PrepareSuggestions(&failed, &error)) {
    if (error.empty()) error = "not a dictionary";
    return CannotOpenDictionary("suggest", ChooseDictionary(failed), error);
  }
  return PrintSuggestions(o, [&](const std::string& w,
                                 std::vector<std::string>* out) {
    set.Suggest(w, static_cast<size_t>(o.count), out, &error);
  });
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
    const std::vector<std::string> listed =
        o.dicts.empty() ? DefaultDictionaryPaths() : o.dicts;
    if (listed.size() > 1) return SuggestFromSeveral(listed, o);
    const DictionaryChoice dict = ChooseDictionary(o.dict);
    if (dict.enginePath.empty())
      return CannotOpenDictionary("suggest", dict, WhyNotOpened(dict));
    Lexicon lexicon;
    // A companion file that cannot be used is said on one line, before
    // any answer; the suggestions are then made from the dictionary.
    lexicon.SetSuggestionsNote([](const std::string& note) {
      std::fprintf(stderr, "lexora suggest: %s\n", note.c_str());
    });
    std::string error;
    // The head words are read before the first word needs them, so that a
    // file that cannot be read is said once, before any line.
    if (lexicon.Open(o.dict.empty()
                         ? platform::ArgumentToUtf8(dict.enginePath.c_str())
                         : o.dict,
                     &error) != Lexicon::OpenStatus::kOpened ||
        !lexicon.PrepareSuggestions(&error)) {
      if (error.empty()) error = "not a dictionary";
      return CannotOpenDictionary("suggest", dict, error);
    }
    return PrintSuggestions(o, [&](const std::string& w,
                                   std::vector<std::string>* out) {
      lexicon.Suggest(w, o.count, out, &error);
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexora suggest: %s\n", e.what());
    return kExitUsage;
  }
}

}  // namespace lexora::tools
