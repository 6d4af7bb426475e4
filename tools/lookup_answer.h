// The readable text of an entry found: shared by lexora lookup and the
// definitions lexora serve sends, so that both show an answer alike.
#ifndef LEXORA_TOOLS_LOOKUP_ANSWER_H_
#define LEXORA_TOOLS_LOOKUP_ANSWER_H_

#include <string>

#include "component/lexicon.h"

namespace lexora::tools {

// The entry of an answer as lexora lookup shows it, without the word
// asked for: the head word and the phonetic text ("run  /'rVn/"), then
// one line per sense group of the explanation indented two blanks, then
// "  extended:" and the lines of the extended text indented four, each
// line ending in a line feed. Control characters other than tab and line
// feed show as '?'. With width above 0 each line of the explanation and
// of the extended text is broken to fit that many columns.
std::string AnswerText(const LexiconAnswer& a, int width);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_LOOKUP_ANSWER_H_
