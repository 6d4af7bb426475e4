// lexora lookup: looks words up as a host of the component does.
//
//   lexora lookup [--dict PATH] [--flag N] [--json] [WORD...]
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
//    "explain": ..., "extended": ...}
// After a failed lookup the texts and the extended text are still those
// of the last successful one, as a host would read them.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "component/dictionary.h"
#include "engine/format.h"
#include "platform/arguments.h"
#include "platform/bstr.h"
#include "tools/commands.h"
#include "tools/input_lines.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

void PrintLookupUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora lookup [--dict PATH] [--flag N] [--json] [WORD...]\n"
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
      "  --dict PATH  dictionary file (default: dmlex.dic next to lexora)\n"
      "  --flag N     comparison flag, a 32-bit integer (default 0):\n"
      "               0 nearest head word, 1 exact, 2 exact but for the case\n"
      "               of A-Z; the low 16 bits count, other values find "
      "nothing\n"
      "  --json       one JSON object per word and line, keys in this order:\n"
      "               word, found, title, phonetic, explain, extended; after\n"
      "               a word that is not found the texts are still those of\n"
      "               the last word found\n"
      "  --help       show this text\n"
      "  --           end of options (for a WORD that begins with '-')\n"
      "\n"
      "The texts are converted from the ANSI code page (1252, or\n"
      "LEXORA_CODEPAGE where the platform lets it be chosen) to UTF-8.\n"
      "\n"
      "exit status: 0 every word found, 1 some word not found,\n"
      "2 usage error, dictionary that cannot be opened or standard input\n"
      "that cannot be read.\n");
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "lexora lookup: %s\n", message.c_str());
  std::fprintf(stderr, "Try 'lexora lookup --help'.\n");
  return kExitUsage;
}

struct Options {
  std::string dict;
  bool hasDict = false;
  int32_t flag = 0;
  bool json = false;
  std::vector<std::string> words;
};

// Returns -1 when the arguments are sound, else the exit status.
int ParseOptions(int argc, char** argv, Options* o) {
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = platform::ArgumentToUtf8(argv[i]);
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      o->words.push_back(arg);
      continue;
    }
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    const size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    if (name == "--") {
      optionsEnded = true;
    } else if ((name == "--help" || name == "-h") && !hasValue) {
      PrintLookupUsage(stdout);
      return kExitOk;
    } else if (name == "--json" && !hasValue) {
      o->json = true;
    } else if (name == "--dict" || name == "--flag") {
      if (!hasValue) {
        if (++i >= argc) return UsageError("missing value for " + name);
        value = platform::ArgumentToUtf8(argv[i]);
      }
      if (name == "--dict") {
        if (value.empty()) return UsageError("--dict needs a path");
        o->dict = value;
        o->hasDict = true;
      } else if (!ParseInt32(value.c_str(), &o->flag)) {
        return UsageError("--flag needs a 32-bit integer, not '" + value +
                          "'");
      }
    } else {
      return UsageError("unknown option '" + arg + "'");
    }
  }
  return -1;
}

// What a host reads after one lookup, as UTF-8.
struct Answer {
  bool found = false;
  std::string title, phonetic, explain, extended;
};

// The extended text in the records of the last successful lookup.
std::string ExtendedText(const CDictionary& d) {
  const unsigned char* records = d.LastResult();
  const int64_t total = d.LastResultLength();
  std::string out;
  int64_t pos = 0;
  while (records != nullptr &&
         pos + static_cast<int64_t>(DICT_REC_HEADER_SIZE) <= total) {
    const uint16_t length = DecodeFixed16(records + pos + 1);
    const int64_t next = pos + DICT_REC_HEADER_SIZE + length;
    if (next > total) break;
    if (records[pos] == DICT_REC_EXTENDED)
      out += AnsiToUtf8(
          reinterpret_cast<const char*>(records + pos + DICT_REC_HEADER_SIZE),
          length);
    pos = next;
  }
  return out;
}

std::string GetText(CDictionary& d, HRESULT (CDictionary::*getter)(BSTR*)) {
  UniqueBstr text;
  if ((d.*getter)(text.put()) != S_OK) return std::string();
  return BstrToUtf8(text.get());
}

// With lookUp false the word is not looked up: it is answered as not found.
Answer LookUp(CDictionary& d, const std::string& word, int32_t flag,
              bool lookUp = true) {
  Answer a;
  UniqueBstr bstr(lookUp ? Utf8ToBstr(word) : nullptr);
  a.found = bstr.get() != nullptr && d.Lookup(bstr.get(), flag) == S_OK;
  a.title = GetText(d, &CDictionary::GetTitle);
  a.phonetic = GetText(d, &CDictionary::GetPhonetic);
  a.explain = GetText(d, &CDictionary::GetExplain);
  a.extended = ExtendedText(d);
  return a;
}

void PrintJson(const std::string& word, const Answer& a) {
  // The word as it was looked up: invalid UTF-8 shows as U+FFFD.
  UniqueBstr shown(Utf8ToBstr(word));
  const std::string line =
      "{\"word\": " + JsonString(BstrToUtf8(shown.get())) +
      ", \"found\": " + (a.found ? "true" : "false") +
      ", \"title\": " + JsonString(a.title) +
      ", \"phonetic\": " + JsonString(a.phonetic) +
      ", \"explain\": " + JsonString(a.explain) +
      ", \"extended\": " + JsonString(a.extended) + "}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// The head word (and the word asked for, when the entry is another's),
// the phonetic text, then the explanation with one sense group a line and
// the extended text.
void PrintReadable(const std::string& word, const Answer& a) {
  UniqueBstr shown(Utf8ToBstr(word));
  const std::string asked = TerminalSafe(BstrToUtf8(shown.get()));
  std::string out;
  if (!a.found) {
    out = asked + ": not found\n";
  } else {
    const std::string title = TerminalSafe(a.title);
    if (asked != title) out += asked + " -> ";
    out += title;
    if (!a.phonetic.empty()) out += "  /" + TerminalSafe(a.phonetic) + "/";
    out += "\n";
    const std::string explain = TerminalSafe(a.explain);
    size_t start = 0;
    while (start < explain.size()) {
      size_t end = explain.find(';', start);
      end = (end == std::string::npos) ? explain.size() : end + 1;
      out += "  " + explain.substr(start, end - start) + "\n";
      start = end;
    }
    if (!a.extended.empty()) {
      out += "  extended:\n";
      const std::string extended = TerminalSafe(a.extended);
      size_t s = 0;
      while (s < extended.size()) {
        size_t e = extended.find('\n', s);
        if (e == std::string::npos) e = extended.size();
        out += "    " + extended.substr(s, e - s) + "\n";
        s = e + 1;
      }
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int RunLookup(int argc, char** argv) {
  try {
    Options o;
    const int parsed = ParseOptions(argc, argv, &o);
    if (parsed >= 0) return parsed;

    CDictionary dictionary;
    std::string shownPath;
    // Why the default dictionary cannot even be named, when it cannot.
    const char* reason = "";
    HRESULT hr;
    if (o.hasDict) {
      shownPath = o.dict;
      UniqueBstr path(Utf8ToBstr(o.dict));
      hr = path.get() != nullptr ? dictionary.Open(path.get()) : E_OUTOFMEMORY;
    } else {
      shownPath = DefaultDictionaryPath();
      if (shownPath.empty()) {
        shownPath = "dmlex.dic next to lexora";
        reason = ": lexora's own path is unknown, or too long for the path of"
                 " the default dictionary (259 bytes at most)";
      }
      hr = dictionary.Open(nullptr);
    }
    if (hr != S_OK) {
      std::fprintf(stderr, "lexora lookup: cannot open dictionary '%s'%s\n",
                   shownPath.c_str(), reason);
      return kExitUsage;
    }

    bool allFound = true;
    auto handle = [&](const std::string& word, bool lookUp = true) {
      const Answer a = LookUp(dictionary, word, o.flag, lookUp);
      allFound = allFound && a.found;
      if (o.json)
        PrintJson(word, a);
      else
        PrintReadable(word, a);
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
        std::fflush(stdout);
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
