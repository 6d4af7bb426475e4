// The readable text of an entry found: shared by lexora lookup and the
// definitions lexora serve sends, so that both show an answer alike.
#ifndef LEXORA_TOOLS_LOOKUP_ANSWER_H_
#define LEXORA_TOOLS_LOOKUP_ANSWER_H_

#include <string>

#include "component/lexicon.h"

namespace lexora::tools {

// The entry of an answer as lexora lookup shows it without colour, and
// without the word asked for: EntryView (tools/entry_view.h) with no
// palette. With width above 0 each line is broken to fit that many
// columns.
std::string AnswerText(const LexiconAnswer& a, int width);

// The JSON object of an answer, as lexora lookup --json writes it, without
// its closing brace: the word as it was looked up (invalid UTF-8 shows as
// U+FFFD), then found, title, phonetic, explain, extended, match and
// suggestions. A caller may add keys before it closes the object.
std::string AnswerJsonOpen(const std::string& word, const LexiconAnswer& a);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_LOOKUP_ANSWER_H_
