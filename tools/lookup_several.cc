/*
 * Answers lookup requests from a LexiconSet and writes each answer to standard output, as a JSON
 * line or as readable text. Open fills set_, which Answer then queries. Answer picks the best
 * answer, or with --all each answering dictionary's answer, and hands each to PrintJson or
 * Readable. Both take the dictionary's path from the set by the answer's index.
 */
#include "tools/lookup_several.h"

#include <cstdio>

#include "platform/bstr.h"
#include "tools/dictionary_choice.h"
#include "tools/entry_view.h"
#include "tools/lookup_answer.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

// The most suggestions asked of the set for a word looked up; an empty word asks for none.
constexpr size_t kSuggestionsShown = 5;

// A negative dictionary index means no dictionary gave the answer, and the key is then the empty
// string. The "}\n" ends the object that AnswerJsonOpen left open.
void PrintJson(const std::string& word, const SetAnswer& s,
               const LexiconSet& set) {
  std::string line = AnswerJsonOpen(word, s.answer) + ", \"dictionary\": ";
  AppendJsonString(&line, s.dictionary >= 0 ? set.path(s.dictionary) : "");
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string Readable(const std::string& word, const SetAnswer& s,
                     const LexiconSet& set, int width,
                     const Palette& palette) {
  const LexiconAnswer& a = s.answer;
  // The word goes through a BSTR and back and is then made terminal-safe, so the same text is both
  // compared with the title and shown.
  UniqueBstr shownWord(Utf8ToBstr(word));
  const std::string asked = TerminalSafe(BstrToUtf8(shownWord.get()));
  // A guess or a miss goes to MissView, with the dictionary's path when the set gave an index and
  // an empty string otherwise.
  if (!IsAnswer(a.match))
    return MissView(asked, a, palette,
                    s.dictionary >= 0 ? TerminalSafe(set.path(s.dictionary))
                                      : std::string());
  std::string out =
      Paint(palette.label,
            "From " + TerminalSafe(set.path(s.dictionary)) + ":", palette) +
      "\n";
  // The asked word is shown before the entry only when it differs from the title, as "Colour -> "
  // ahead of an entry titled colour.
  if (asked != TerminalSafe(a.title)) out += asked + " -> ";
  out += EntryView(a, width, palette);
  return out;
}

}  // namespace

int SeveralLookup::Open(const std::vector<std::string>& paths) {
  if (paths.empty()) {
    // With no paths there is nothing to open, so the unnamed default dictionary is reported as the
    // one not opened.
    const DictionaryChoice unnamed = ChooseDictionary("");
    return CannotOpenDictionary("lookup", unnamed, WhyNotOpened(unnamed));
  }
  std::string failed, why;
  // A companion file that cannot be used is said on one line; the
  // suggestions are then made from the dictionary.
  set_.SetSuggestionsNote([](const std::string& note) {
    std::fprintf(stderr, "lexora lookup: %s\n", note.c_str());
  });
  if (!set_.Open(paths, &failed, &why)) {
    // A failure that comes with no reason is reported as not a dictionary.
    if (why.empty()) why = "not a dictionary";
    return CannotOpenDictionary("lookup", ChooseDictionary(failed), why);
  }
  return -1;
}

bool SeveralLookup::Answer(const std::string& word, bool lookUp) {
  // The empty word means nothing a person may have meant.
  SetAnswer best =
      lookUp ? set_.LookUp(word, options_.flag,
                           word.empty() ? 0 : kSuggestionsShown)
             : set_.Unasked();
  const bool answered = IsAnswer(best.answer.match);
  std::vector<SetAnswer> shown;
  // The dictionaries are looked at one by one only when the best answer is an answer. A guess or
  // miss is shown once, as the set's.
  if (options_.all && answered) {
    for (SetAnswer& each : set_.LookUpEach(word, options_.flag))
      if (IsAnswer(each.answer.match)) shown.push_back(std::move(each));
  } else {
    shown.push_back(std::move(best));
  }
  for (const SetAnswer& s : shown) {
    if (options_.json) {
      PrintJson(word, s, set_);
    } else {
      const std::string text =
          Readable(word, s, set_, options_.width, palette_);
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
  }
  // The result depends only on the best answer, not on how many dictionaries answered under --all.
  return answered;
}

}  // namespace lexora::tools
