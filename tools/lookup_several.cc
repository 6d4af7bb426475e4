#include "tools/lookup_several.h"

#include <cstdio>
#include <exception>

#include "platform/bstr.h"
#include "platform/terminal.h"
#include "tools/commands.h"
#include "tools/input_lines.h"
#include "tools/lexicon_set.h"
#include "tools/lookup_answer.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

constexpr size_t kSuggestionsShown = 5;

void PrintJson(const std::string& word, const SetAnswer& s,
               const LexiconSet& set) {
  const LexiconAnswer& a = s.answer;
  // The word as it was looked up: invalid UTF-8 shows as U+FFFD.
  UniqueBstr shownWord(Utf8ToBstr(word));
  std::string line = "{\"word\": ";
  AppendJsonString(&line, BstrToUtf8(shownWord.get()));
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
  line += MatchKindName(a.match);
  line += "\", \"suggestions\": [";
  for (size_t i = 0; i < a.suggestions.size(); ++i) {
    if (i != 0) line += ", ";
    AppendJsonString(&line, a.suggestions[i]);
  }
  line += "], \"dictionary\": ";
  AppendJsonString(&line, s.dictionary >= 0 ? set.path(s.dictionary) : "");
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string Readable(const std::string& word, const SetAnswer& s,
                     const LexiconSet& set, int width) {
  const LexiconAnswer& a = s.answer;
  UniqueBstr shownWord(Utf8ToBstr(word));
  const std::string asked = TerminalSafe(BstrToUtf8(shownWord.get()));
  std::string out;
  if (!IsAnswer(a.match)) {
    if (a.match == MatchKind::kNone)
      out = asked + ": not found\n";
    else
      out = asked + ": not in the dictionaries; the nearest head word is " +
            TerminalSafe(a.title) + " (in " +
            TerminalSafe(set.path(s.dictionary)) + ")\n";
    if (!a.suggestions.empty()) {
      out += "  did you mean: ";
      for (size_t i = 0; i < a.suggestions.size(); ++i)
        out += (i == 0 ? "" : ", ") + TerminalSafe(a.suggestions[i]);
      out += "?\n";
    }
    return out;
  }
  out += "From " + TerminalSafe(set.path(s.dictionary)) + ":\n";
  if (asked != TerminalSafe(a.title)) out += asked + " -> ";
  out += AnswerText(a, width);
  return out;
}

}  // namespace

int LookUpInSeveral(const SeveralLookupOptions& o) {
  LexiconSet set;
  std::string failed, why;
  if (o.dicts.empty()) {
    std::fprintf(stderr,
                 "lexora lookup: cannot open dictionary 'dmlex.dic next to "
                 "lexora': lexora's own path is unknown\n");
    return kExitUsage;
  }
  if (!set.Open(o.dicts, &failed, &why)) {
    if (!why.empty()) why = ": " + why;
    std::fprintf(stderr, "lexora lookup: cannot open dictionary '%s'%s\n",
                 failed.c_str(), why.c_str());
    return kExitUsage;
  }
  const int width = o.json ? 0 : platform::OutputTerminalWidth();
  bool allAnswered = true;
  auto handle = [&](const std::string& word, bool lookUp) {
    SetAnswer best = lookUp ? set.LookUp(word, o.flag, kSuggestionsShown)
                            : set.Unasked();
    allAnswered = allAnswered && IsAnswer(best.answer.match);
    std::vector<SetAnswer> shown;
    if (o.all && IsAnswer(best.answer.match)) {
      for (SetAnswer& each : set.LookUpEach(word, o.flag))
        if (IsAnswer(each.answer.match)) shown.push_back(std::move(each));
    } else {
      shown.push_back(std::move(best));
    }
    for (const SetAnswer& s : shown) {
      if (o.json) {
        PrintJson(word, s, set);
      } else {
        const std::string text = Readable(word, s, set, width);
        std::fwrite(text.data(), 1, text.size(), stdout);
      }
    }
  };
  if (!o.words.empty()) {
    for (const std::string& w : o.words) handle(w, true);
  } else {
    std::string line;
    bool tooLong = false;
    while (ReadInputLine(stdin, kMaxInputLineBytes, &line, &tooLong)) {
      handle(line, !tooLong);
      if (tooLong || !platform::WholeLineBuffered(stdin)) std::fflush(stdout);
      if (tooLong) SkipRestOfLine(stdin);
    }
    if (std::ferror(stdin)) {
      std::fprintf(stderr, "lexora lookup: cannot read standard input\n");
      return kExitUsage;
    }
  }
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "lexora lookup: cannot write the output\n");
    return kExitUsage;
  }
  return allAnswered ? kExitOk : kExitSome;
}

}  // namespace lexora::tools
