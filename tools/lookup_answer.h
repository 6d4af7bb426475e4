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

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_LOOKUP_ANSWER_H_
