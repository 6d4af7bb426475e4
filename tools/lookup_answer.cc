/*
 * Turns a lexicon answer into lookup's plain text and into the start of its JSON object. The text
 * is EntryView with the no-colour palette. The JSON is built key by key into one string, each
 * value escaped by AppendJsonString, and is left unclosed for the caller to finish.
 */
#include "tools/lookup_answer.h"

#include <string_view>

#include "platform/bstr.h"
#include "platform/text.h"
#include "tools/entry_view.h"
#include "tools/tool_util.h"

namespace lexora::tools {

// The pieces of a line have their lengths known when compiled.
using namespace std::string_view_literals;

std::string AnswerText(const LexiconAnswer& a, int width) {
  return EntryView(a, width, ChoosePalette(false));
}

namespace {

// True when every byte is below 0x80; an empty string counts as ASCII.
bool IsAscii(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string AnswerJsonOpen(const std::string& word, const LexiconAnswer& a) {
  // The word as it reads through a BSTR: ASCII reads as itself.
  const bool ascii = IsAscii(word);
  // Only a word with a byte of 0x80 or above is converted to a BSTR and back; an ASCII word is
  // written as it is.
  UniqueBstr shown(ascii ? nullptr : Utf8ToBstr(word));
  std::string line;
  // The fixed 128 covers the key names and punctuation. Suggestions are not counted, so a long
  // list can make the string grow again.
  line.reserve(128 + word.size() + a.title.size() + a.phonetic.size() +
               a.explain.size() + a.extended.size());
  line += "{\"word\": "sv;
  AppendJsonString(&line, ascii ? word : BstrToUtf8(shown.get()));
  line += a.found ? ", \"found\": true"sv : ", \"found\": false"sv;
  line += ", \"title\": "sv;
  AppendJsonString(&line, a.title);
  line += ", \"phonetic\": "sv;
  AppendJsonString(&line, a.phonetic);
  line += ", \"explain\": "sv;
  AppendJsonString(&line, a.explain);
  line += ", \"extended\": "sv;
  AppendJsonString(&line, a.extended);
  line += ", \"match\": \""sv;
  line += MatchKindName(a.match);
  line += "\", \"suggestions\": ["sv;
  for (size_t i = 0; i < a.suggestions.size(); ++i) {
    if (i != 0) line += ", "sv;
    AppendJsonString(&line, a.suggestions[i]);
  }
  // Only the array is closed; the object stays open for the caller's keys and brace.
  line += "]"sv;
  return line;
}

}  // namespace lexora::tools
