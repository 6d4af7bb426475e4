// One word looked up as a host of the component looks it up, and the
// readable text of the entry found: shared by lexora lookup and the
// definitions lexora serve sends, so that both answer alike.
#ifndef LEXORA_TOOLS_LOOKUP_ANSWER_H_
#define LEXORA_TOOLS_LOOKUP_ANSWER_H_

#include <cstdint>
#include <string>
#include <vector>

class CDictionary;

namespace lexora::tools {

// How the title of an answer was reached.
enum class Match { kExact, kCase, kInflected, kNearest, kNone };

// "exact", "case", "inflected", "nearest" or "none".
const char* MatchName(Match m);

// What a host reads after one lookup, as UTF-8, and how it was reached.
struct Answer {
  bool found = false;
  std::string title, phonetic, explain, extended;
  Match match = Match::kNone;
  std::vector<std::string> suggestions;
};

// Whether the answer is the word's own entry, or that of the word but for
// case or of a form the suffix rules reduced it to: what the readable
// output shows as an answer rather than as a guess or a miss.
inline bool IsAnswer(Match m) {
  return m == Match::kExact || m == Match::kCase || m == Match::kInflected;
}

// Looks word (UTF-8) up in d with the comparison flag and reads the texts
// a host reads. With lookUp false the word is not looked up: it is
// answered as not found. The suggestions are left empty.
Answer LookUp(CDictionary& d, const std::string& word, int32_t flag,
              bool lookUp = true);

// The entry of an answer as lexora lookup shows it without colour, and
// without the word asked for: EntryView (tools/entry_view.h) with no
// palette. With width above 0 each line is broken to fit that many
// columns.
std::string AnswerText(const Answer& a, int width);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_LOOKUP_ANSWER_H_
