// lexora lookup: looks words up as a host of the component does.
//
//   lexora lookup [-d PATH]... [--flag N] [--json] [--all] [--color=WHEN]
//                 [WORD...]
//   lexora [-d PATH]... [--flag N] [--json] [--all] WORD...   (the short form)
//
// Opens the dictionary with CDictionary::Open, then for each word calls
// Lookup with the flag and reads GetTitle, GetPhonetic and GetExplain, plus
// the extended text of the last successful lookup's records. Without words
// it reads them from standard input, one per line (UTF-8, a trailing CR
// dropped). Exit status: 0 every word answered (its own entry, the entry
// of the word but for case or of an inflected form), 1 some word only
// guessed (the nearest head word) or not found, 2 usage error, a
// dictionary that cannot be opened or standard input that cannot be read.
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
#include <string>
#include <vector>

#include "component/lexicon.h"
#include "engine/shared_blocks.h"
#include "platform/arguments.h"
#include "platform/bstr.h"
#include "platform/terminal.h"
#include "tools/colour.h"
#include "tools/commands.h"
#include "tools/entry_view.h"
#include "tools/input_lines.h"
#include "tools/lexicon_set.h"
#include "tools/lookup_several.h"
#include "tools/lookup_answer.h"
#include "tools/prompt.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

void PrintLookupUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora lookup [-d PATH]... [--flag N] [--json] [--all]\n"
      "                     [--color=WHEN] [WORD...]\n"
      "       lexora [-d PATH]... [--flag N] [--json] [--all] [--color=WHEN]\n"
      "              WORD...\n"
      "       lexora -- WORD...   (any WORD, a subcommand's name too)\n"
      "\n"
      "Looks each WORD up as an application using the dictionary component\n"
      "does: inflected forms are reduced first (running -> run), then the\n"
      "entry is read with its head word, phonetic text and explanation, and\n"
      "its extended text when it has one. Without WORDs, words are read from\n"
      "standard input, one per line, in UTF-8; an empty line is looked up as\n"
      "the empty word, and a line of over 2048 bytes, longer than any head\n"
      "word, is not found (shown cut to its first 2048 bytes). When standard\n"
      "input is a terminal, a prompt (lexora> ) takes the words, with line\n"
      "editing and a history of the session; an empty line or the end of\n"
      "input (Ctrl-D) ends it.\n"
      "\n"
      "options:\n"
      "  -d, --dict PATH\n"
      "               dictionary file (default: the file LEXORA_DICT names,\n"
      "               else share/lexora/dmlex.dic of the tree lexora is\n"
      "               installed in, else dmlex.dic next to lexora). Given\n"
      "               more than once (or LEXORA_DICT as a ':'-separated\n"
      "               list), a word is answered by the first dictionary\n"
      "               that holds it, then by the first that holds it but\n"
      "               for case, then by an inflected form, and only then\n"
      "               guessed; suggestions are merged; JSON lines end in a\n"
      "               \"dictionary\" key, the path the answer is from; exit\n"
      "               status 1 when some word is only guessed or not found\n"
      "               (readable answers come under \"From PATH:\")\n"
      "  --all        every dictionary's answer, each under \"From PATH:\"\n"
      "               (in JSON, one line each)\n"
      "  --flag N     comparison flag, a 32-bit integer (default 0):\n"
      "               0 nearest head word, 1 exact, 2 exact but for the case\n"
      "               of A-Z; the low 16 bits count, other values find "
      "nothing\n"
      "  --json       one JSON object per word and line, keys in this order:\n"
      "               word, found, title, phonetic, explain, extended, match,\n"
      "               suggestions; after a word that is not found the texts\n"
      "               are still those of the last word found\n"
      "  --color=WHEN colour the readable output: auto (the default: on a\n"
      "               terminal, unless NO_COLOR is set or TERM is dumb),\n"
      "               always or never\n"
      "  --help       show this text\n"
      "  --           end of options (for a WORD that begins with '-')\n"
      "\n"
      "How each answer was reached is said: the word itself (JSON match\n"
      "\"exact\"), the word but for the case of A-Z (\"case\", shown as\n"
      "WORD -> head word), a form the suffix rules reduced it to\n"
      "(\"inflected\", shown likewise), only the nearest head word\n"
      "(\"nearest\", shown as not in the dictionary) or nothing (\"none\").\n"
      "For the last two the head words the word may have meant are\n"
      "suggested, as lexora suggest lists them (none for the empty word).\n"
      "Each part of speech of an entry opens a line, followed by a blank,\n"
      "and each numbered sense of it has a line of its own under it.\n"
      "\n"
      "The texts are converted from the ANSI code page (1252, or\n"
      "LEXORA_CODEPAGE where the platform lets it be chosen) to UTF-8. On a\n"
      "terminal, the lines are broken to its width and coloured.\n"
      "\n"
      "The default dictionary writes sounds in ASCII: A father, & cat, V cut,\n"
      "O dog, aU cow, @ about, aI my, E bed, 3r bird (@r butter), eI day,\n"
      "I sit, i see, oU go, OI boy, U book, u food, tS church, D this, h hat,\n"
      "dZ jam, N sing, S she, T thin, j yes, Z measure; other letters as\n"
      "written. ' comes before the stressed syllable, , before a later one:\n"
      "'rVnIN running, 'Ard,vArk aardvark.\n"
      "\n"
      "exit status: 0 every word answered (exact, case or inflected), 1 some\n"
      "word only guessed (nearest) or not found, 2 usage error, dictionary\n"
      "that cannot be opened or standard input that cannot be read.\n");
}

constexpr size_t kOutputBufferBytes = 65536;
// The smallest block a dictionary object of the tool shares.
constexpr int32_t kSmallestSharedByLookup = 32 * 1024;
constexpr char kPromptText[] = "lexora> ";

const OptionSpec kLookupOptions[] = {kHelpOption, kDictOption, kFlagOption,
                                     kJsonOption, kAllOption,
                                     kColorOption};
const Command kLookup = {"lookup", kLookupOptions, PrintLookupUsage};

struct Options {
  std::string dict;
  bool hasDict = false;
  std::vector<std::string> dicts;  // every -d, in order
  int32_t flag = 0;
  bool json = false;
  bool all = false;
  ColourChoice colour = ColourChoice::kAuto;
  std::vector<std::string> words;
};

// Words and paths are taken as UTF-8.
std::string TakeLookupArgument(const Argument& a, Options* o) {
  const std::string value = platform::ArgumentToUtf8(a.value.data());
  switch (a.id) {
    case kDict: {
      o->hasDict = true;
      const std::string error = TakeDictOption(a, &o->dict);
      if (error.empty()) o->dicts.push_back(o->dict);
      return error;
    }
    case kAll:
      o->all = true;
      return "";
    case kFlag:
      if (!ParseInt32(value.c_str(), &o->flag))
        return "--flag needs a 32-bit integer, not '" + value + "'";
      return "";
    case kJson:
      o->json = true;
      return "";
    case kColor:
      if (!ParseColourChoice(value, &o->colour))
        return "--color takes auto, always or never, not '" + value + "'";
      return "";
    default:  // kOperand
      o->words.push_back(value);
      return "";
  }
}

// How many head words a word that is only guessed or not found may have
// meant are shown.
constexpr size_t kSuggestionsShown = 5;

void PrintJson(const std::string& word, const LexiconAnswer& a) {
  const std::string line = AnswerJsonOpen(word, a) + "}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// The entry (after the word asked for, when the entry is another's), or
// the word said not to be in the dictionary with what it may have meant.
// On a terminal of width columns (0: not a terminal) each line is broken
// to fit.
void PrintReadable(const std::string& word, const LexiconAnswer& a,
                   int width, const Palette& palette) {
  UniqueBstr shown(Utf8ToBstr(word));
  const std::string asked = TerminalSafe(BstrToUtf8(shown.get()));
  std::string out;
  if (!IsAnswer(a.match)) {
    out = MissView(asked, a, palette);
  } else {
    if (asked != TerminalSafe(a.title)) out += asked + " -> ";
    out += EntryView(a, width, palette);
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

    // One object on each file: only its largest blocks are worth sharing,
    // which saves their copy at every look-up; smaller ones would cost a
    // copy and an index in fresh memory for nothing (a batch of 10,000
    // words: a quarter of the instructions and a third of the page faults
    // less than with the blocks of 4 KB and more shared).
    engine::SharedBlocks::SetSmallestShared(kSmallestSharedByLookup);
    // Several dictionaries, or every dictionary's answer: asked as a set.
    const std::vector<std::string> listed =
        o.hasDict ? o.dicts : DefaultDictionaryPaths();
    const bool asSet = listed.size() > 1 || o.all;
    const int width = o.json ? 0 : platform::OutputTerminalWidth();
    const Palette& palette = ChoosePalette(!o.json && UseColour(o.colour));
    SeveralLookup several({o.flag, o.json, o.all, width}, palette);
    Lexicon lexicon;
    // A companion file that cannot be used is said on one line; the
    // suggestions are then made from the dictionary.
    lexicon.SetSuggestionsNote([](const std::string& note) {
      std::fprintf(stderr, "lexora lookup: %s\n", note.c_str());
    });
    if (asSet) {
      const int status = several.Open(listed);
      if (status >= 0) return status;
    } else {
      std::string shownPath;
      std::string why;
      Lexicon::OpenStatus opened = Lexicon::OpenStatus::kFailed;
      if (o.hasDict) {
        shownPath = o.dict;
        opened = lexicon.Open(o.dict, &why);
      } else {
        // The default is found here and opened by its path: the
        // component's own default is the file next to the module alone.
        shownPath = DefaultDictionaryPath();
        if (shownPath.empty()) {
          shownPath = "dmlex.dic next to lexora";
          why = "lexora's own path is unknown, or too long for the path of"
                " the default dictionary (259 bytes at most)";
        } else {
          // The path is in the file system's encoding, as an argument is.
          opened =
              lexicon.Open(platform::ArgumentToUtf8(shownPath.c_str()), &why);
        }
      }
      if (opened != Lexicon::OpenStatus::kOpened) {
        if (!why.empty()) why = ": " + why;
        std::fprintf(stderr, "lexora lookup: cannot open dictionary '%s'%s\n",
                     shownPath.c_str(), why.c_str());
        return kExitUsage;
      }
    }

    // Output that is not read on a terminal is written in large pieces.
    if (!platform::OutputIsTerminal()) {
      static char outputBuffer[kOutputBufferBytes];
      std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    }
    bool allAnswered = true;
    auto handle = [&](const std::string& word, bool lookUp = true) {
      if (asSet) {
        const bool answered = several.Answer(word, lookUp);
        allAnswered = allAnswered && answered;
        return;
      }
      // The empty word means nothing a person may have meant.
      const LexiconAnswer a =
          lookUp ? lexicon.LookUp(word, o.flag,
                                  word.empty() ? 0 : kSuggestionsShown)
                 : lexicon.Unasked();
      // A guess is no answer: a script that runs lexora WORD && ... must
      // not take the nearest head word for the word.
      allAnswered = allAnswered && IsAnswer(a.match);
      if (o.json)
        PrintJson(word, a);
      else
        PrintReadable(word, a, width, palette);
    };
    if (!o.words.empty()) {
      for (const std::string& w : o.words) handle(w);
    } else if (PromptAvailable()) {
      // A person at a terminal: a prompt, until an empty line or the end
      // of input.
      Prompt prompt(kPromptText);
      std::string line;
      while (prompt.Read(&line) && !line.empty()) {
        const bool tooLong = line.size() > kMaxInputLineBytes;
        if (tooLong)
          line = CutAtWholeCharacter(line.substr(0, kMaxInputLineBytes));
        handle(line, !tooLong);
      }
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
    lexicon.Close();
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "lexora lookup: cannot write the output\n");
      return kExitUsage;
    }
    return allAnswered ? kExitOk : kExitSome;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexora lookup: %s\n", e.what());
    return kExitUsage;
  }
}

}  // namespace lexora::tools
