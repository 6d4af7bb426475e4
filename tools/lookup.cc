// lexora lookup: looks words up as a host of the component does.
//
//   lexora lookup [-d PATH] [--flag N] [--json] [WORD...]
//   lexora [-d PATH] [--flag N] [--json] WORD...   (the short form)
//
// Opens the dictionary with CDictionary::Open, then for each word calls
// Lookup with the flag and reads GetTitle, GetPhonetic and GetExplain, plus
// the extended text of the last successful lookup's records. Without words
// it reads them from standard input, one per line (UTF-8, a trailing CR
// dropped). Exit status: 0 every word found, 1 some not found, 2 usage
// error, a dictionary that cannot be opened or standard input that cannot
// be read.
//
// With --json, standard output holds exactly one line per word:
//   {"word": ..., "found": ..., "title": ..., "phonetic": ...,
//    "explain": ..., "extended": ..., "match": ..., "suggestions": [...]}
// After a failed lookup the texts and the extended text are still those
// of the last successful one, as a host would read them. "match" says how
// the title was reached; "suggestions" lists the head words the word may
// have meant when the answer is only the nearest head word or none.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "component/dictionary.h"
#include "engine/shared_blocks.h"
#include "platform/arguments.h"
#include "platform/bstr.h"
#include "platform/terminal.h"
#include "tools/commands.h"
#include "tools/input_lines.h"
#include "tools/lookup_answer.h"
#include "tools/open_failure.h"
#include "tools/suggest.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

void PrintLookupUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora lookup [-d PATH] [--flag N] [--json] [WORD...]\n"
      "       lexora [-d PATH] [--flag N] [--json] WORD...\n"
      "       lexora -- WORD...   (any WORD, a subcommand's name too)\n"
      "\n"
      "Looks each WORD up as an application using the dictionary component\n"
      "does: inflected forms are reduced first (running -> run), then the\n"
      "entry is read with its head word, phonetic text and explanation, and\n"
      "its extended text when it has one. Without WORDs, words are read from\n"
      "standard input, one per line, in UTF-8; an empty line is looked up as\n"
      "the empty word, and a line of over 2048 bytes, longer than any head\n"
      "word, is not found (shown cut to its first 2048 bytes).\n"
      "\n"
      "options:\n"
      "  -d, --dict PATH\n"
      "               dictionary file (default: the file LEXORA_DICT names,\n"
      "               else share/lexora/dmlex.dic of the tree lexora is\n"
      "               installed in, else dmlex.dic next to lexora)\n"
      "  --flag N     comparison flag, a 32-bit integer (default 0):\n"
      "               0 nearest head word, 1 exact, 2 exact but for the case\n"
      "               of A-Z; the low 16 bits count, other values find "
      "nothing\n"
      "  --json       one JSON object per word and line, keys in this order:\n"
      "               word, found, title, phonetic, explain, extended, match,\n"
      "               suggestions; after a word that is not found the texts\n"
      "               are still those of the last word found\n"
      "  --help       show this text\n"
      "  --           end of options (for a WORD that begins with '-')\n"
      "\n"
      "How each answer was reached is said: the word itself (JSON match\n"
      "\"exact\"), the word but for the case of A-Z (\"case\", shown as\n"
      "WORD -> head word), a form the suffix rules reduced it to\n"
      "(\"inflected\", shown likewise), only the nearest head word\n"
      "(\"nearest\", shown as not in the dictionary) or nothing (\"none\").\n"
      "For the last two the head words the word may have meant are\n"
      "suggested, as lexora suggest lists them.\n"
      "\n"
      "The texts are converted from the ANSI code page (1252, or\n"
      "LEXORA_CODEPAGE where the platform lets it be chosen) to UTF-8. On a\n"
      "terminal, the lines of an explanation are broken to its width.\n"
      "\n"
      "The default dictionary writes sounds in ASCII: A father, & cat, V cut,\n"
      "O dog, aU cow, @ about, aI my, E bed, 3r bird (@r butter), eI day,\n"
      "I sit, i see, oU go, OI boy, U book, u food, tS church, D this, h hat,\n"
      "dZ jam, N sing, S she, T thin, j yes, Z measure; other letters as\n"
      "written. ' comes before the stressed syllable, , before a later one:\n"
      "'rVnIN running, 'Ard,vArk aardvark.\n"
      "\n"
      "exit status: 0 every word found, 1 some word not found,\n"
      "2 usage error, dictionary that cannot be opened or standard input\n"
      "that cannot be read.\n");
}

constexpr size_t kOutputBufferBytes = 65536;
// The smallest block the tool's one dictionary object shares.
constexpr int32_t kSmallestSharedByLookup = 32 * 1024;

const OptionSpec kLookupOptions[] = {kHelpOption, kDictOption, kFlagOption,
                                     kJsonOption};
const Command kLookup = {"lookup", kLookupOptions, PrintLookupUsage};

struct Options {
  std::string dict;
  bool hasDict = false;
  int32_t flag = 0;
  bool json = false;
  std::vector<std::string> words;
};

// Words and paths are taken as UTF-8.
std::string TakeLookupArgument(const Argument& a, Options* o) {
  const std::string value = platform::ArgumentToUtf8(a.value.data());
  switch (a.id) {
    case kDict:
      o->hasDict = true;
      return TakeDictOption(a, &o->dict);
    case kFlag:
      if (!ParseInt32(value.c_str(), &o->flag))
        return "--flag needs a 32-bit integer, not '" + value + "'";
      return "";
    case kJson:
      o->json = true;
      return "";
    default:  // kOperand
      o->words.push_back(value);
      return "";
  }
}

// The head words the words looked up may have meant, read from the
// dictionary the first time a word needs them.
class Suggestions {
 public:
  explicit Suggestions(std::string path) : path_(std::move(path)) {}

  std::vector<std::string> For(const std::string& word) {
    if (!tried_) {
      tried_ = true;
      // A dictionary the reader cannot take whole gives no suggestions;
      // its answers stand as they are.
      std::string note;
      if (!path_.empty()) index_ = SuggestionIndex::ForDictionary(path_, &note);
      if (!note.empty()) std::fprintf(stderr, "lexora lookup: %s\n", note.c_str());
    }
    if (index_ == nullptr) return {};
    return index_->Suggest(word, kShown);
  }

  static constexpr size_t kShown = 5;

 private:
  std::string path_;
  bool tried_ = false;
  std::unique_ptr<SuggestionIndex> index_;
};

void PrintJson(const std::string& word, const Answer& a) {
  // The word as it was looked up: invalid UTF-8 shows as U+FFFD.
  UniqueBstr shown(Utf8ToBstr(word));
  std::string line;
  line.reserve(128 + word.size() + a.title.size() + a.phonetic.size() +
               a.explain.size() + a.extended.size());
  line += "{\"word\": ";
  AppendJsonString(&line, BstrToUtf8(shown.get()));
  line += a.found ? ", \"found\": true" : ", \"found\": false";
  line += ", \"title\": ";
  AppendJsonString(&line, a.title);
  line += ", \"phonetic\": ";
  AppendJsonString(&line, a.phonetic);
  line += ", \"explain\": ";
  AppendJsonString(&line, a.explain);
  line += ", \"extended\": ";
  AppendJsonString(&line, a.extended);
  line += ", \"match\": \"";
  line += MatchName(a.match);
  line += "\", \"suggestions\": [";
  for (size_t i = 0; i < a.suggestions.size(); ++i) {
    if (i != 0) line += ", ";
    AppendJsonString(&line, a.suggestions[i]);
  }
  line += "]}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// The head word (and the word asked for, when the entry is another's),
// the phonetic text, then the explanation with one sense group a line and
// the extended text. A word that is only near a head word, or near none,
// is said not to be in the dictionary, with what it may have meant. On a
// terminal of width columns (0: not a terminal) each line of the
// explanation and of the extended text is broken to fit, its later lines
// indented two blanks more.
void PrintReadable(const std::string& word, const Answer& a, int width) {
  UniqueBstr shown(Utf8ToBstr(word));
  const std::string asked = TerminalSafe(BstrToUtf8(shown.get()));
  std::string out;
  if (a.match == Match::kNone || a.match == Match::kNearest) {
    if (a.match == Match::kNone)
      out = asked + ": not found\n";
    else
      out = asked + ": not in the dictionary; the nearest head word is " +
            TerminalSafe(a.title) + "\n";
    if (!a.suggestions.empty()) {
      out += "  did you mean: ";
      for (size_t i = 0; i < a.suggestions.size(); ++i)
        out += (i == 0 ? "" : ", ") + TerminalSafe(a.suggestions[i]);
      out += "?\n";
    }
  } else {
    if (asked != TerminalSafe(a.title)) out += asked + " -> ";
    out += AnswerText(a, width);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int RunLookup(int argc, char** argv) {
  try {
    Options o;
    const int parsed =
        ReadCommandLine(kLookup, argc, argv, [&o](const Argument& a) {
          return TakeLookupArgument(a, &o);
        });
    if (parsed >= 0) return parsed;

    // One object on the file: only its largest blocks are worth sharing,
    // which saves their copy at every look-up; smaller ones would cost a
    // copy and an index in fresh memory for nothing (a batch of 10,000
    // words: a quarter of the instructions and a third of the page faults
    // less than with the blocks of 4 KB and more shared).
    engine::SharedBlocks::SetSmallestShared(kSmallestSharedByLookup);
    CDictionary dictionary;
    std::string shownPath;
    // Why the default dictionary cannot even be named, when it cannot.
    const char* reason = "";
    HRESULT hr = S_FALSE;
    if (o.hasDict) {
      shownPath = o.dict;
      UniqueBstr path(Utf8ToBstr(o.dict));
      hr = path.get() != nullptr ? dictionary.Open(path.get()) : E_OUTOFMEMORY;
    } else {
      // The default is found here and opened by its path: the component's
      // own default is the file next to the module alone.
      shownPath = DefaultDictionaryPath();
      if (shownPath.empty()) {
        shownPath = "dmlex.dic next to lexora";
        reason = ": lexora's own path is unknown, or too long for the path of"
                 " the default dictionary (259 bytes at most)";
      } else {
        // The path is in the file system's encoding, as an argument is.
        UniqueBstr path(
            Utf8ToBstr(platform::ArgumentToUtf8(shownPath.c_str())));
        hr = path.get() != nullptr ? dictionary.Open(path.get())
                                   : E_OUTOFMEMORY;
      }
    }
    if (hr != S_OK) {
      std::string why = reason;
      if (why.empty() && hr == S_FALSE) {
        why = WhyDictionaryCannotBeOpened(o.hasDict ? EnginePath(o.dict)
                                                    : shownPath);
        if (!why.empty()) why = ": " + why;
      }
      std::fprintf(stderr, "lexora lookup: cannot open dictionary '%s'%s\n",
                   shownPath.c_str(), why.c_str());
      return kExitUsage;
    }

    // Output that is not read on a terminal is written in large pieces.
    if (!platform::OutputIsTerminal()) {
      static char outputBuffer[kOutputBufferBytes];
      std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    }
    Suggestions suggestions(o.hasDict ? EnginePath(o.dict)
                                      : DefaultDictionaryPath());
    bool allFound = true;
    const int width = o.json ? 0 : platform::OutputTerminalWidth();
    auto handle = [&](const std::string& word, bool lookUp = true) {
      Answer a = LookUp(dictionary, word, o.flag, lookUp);
      if (lookUp && (a.match == Match::kNone || a.match == Match::kNearest))
        a.suggestions = suggestions.For(word);
      allFound = allFound && a.found;
      if (o.json)
        PrintJson(word, a);
      else
        PrintReadable(word, a, width);
    };
    if (!o.words.empty()) {
      for (const std::string& w : o.words) handle(w);
    } else {
      // A line too long for any word is not found; only its beginning is
      // kept, to be shown.
      std::string line;
      bool tooLong = false;
      while (ReadInputLine(stdin, kMaxInputLineBytes, &line, &tooLong)) {
        handle(line, !tooLong);
        // Every answer is out before a read may wait for more words: a
        // script that writes a word and reads its answer gets it. While
        // the next line is at hand, answers gather.
        if (tooLong || !platform::WholeLineBuffered(stdin)) std::fflush(stdout);
        if (tooLong) SkipRestOfLine(stdin);
      }
      // A read error is not the end of the words: the words after it
      // would be missing without a word said.
      if (std::ferror(stdin)) {
        std::fprintf(stderr, "lexora lookup: cannot read standard input\n");
        return kExitUsage;
      }
    }
    dictionary.Close();
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "lexora lookup: cannot write the output\n");
      return kExitUsage;
    }
    return allFound ? kExitOk : kExitSome;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexora lookup: %s\n", e.what());
    return kExitUsage;
  }
}

}  // namespace lexora::tools
