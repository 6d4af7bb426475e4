#include "tools/lookup_answer.h"

#include "platform/bstr.h"
#include "platform/text.h"
#include "tools/entry_view.h"
#include "tools/tool_util.h"

namespace lexora::tools {

std::string AnswerText(const LexiconAnswer& a, int width) {
  return EntryView(a, width, ChoosePalette(false));
}

namespace {

bool IsAscii(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string AnswerJsonOpen(const std::string& word, const LexiconAnswer& a) {
  // The word as it reads through a BSTR: ASCII reads as itself.
  const bool ascii = IsAscii(word);
  UniqueBstr shown(ascii ? nullptr : Utf8ToBstr(word));
  std::string line;
  line.reserve(128 + word.size() + a.title.size() + a.phonetic.size() +
               a.explain.size() + a.extended.size());
  line += "{\"word\": ";
  AppendJsonString(&line, ascii ? word : BstrToUtf8(shown.get()));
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
  line += "]";
  return line;
}

}  // namespace lexora::tools
