// The readable view of an answer, as lexora lookup shows it and the DICT
// server sends it as a definition: the head word and its sounds, then one
// line per part of speech and one per numbered sense, then the extended
// text. Only the view changes; the texts a host reads stay as they are.
#ifndef LEXORA_TOOLS_ENTRY_VIEW_H_
#define LEXORA_TOOLS_ENTRY_VIEW_H_

#include <string>
#include <string_view>
#include <vector>

#include "tools/colour.h"
#include "tools/lookup_answer.h"

namespace lexora::tools {

// One sense group of an explanation, taken apart for the view: "v.past
// tense of go: 1. change location 2. follow a procedure;" has the marker
// "v.", the lead "past tense of go:" and the senses "1. change location"
// and "2. follow a procedure".
struct SenseGroup {
  std::string marker;  // a part of speech of the component's table; or ""
  std::string lead;    // the text before the first numbered sense
  std::vector<std::string> senses;  // each with its number, in order
};

// Takes one sense group (without the ';' that ends it) apart. A sense
// begins where its number comes next in order ("1. " first in the group
// or after a lead ending in ':', then " 2. ", ...), so that other numbers
// in the text stay where they are.
SenseGroup SplitSenseGroup(std::string_view group);

// The entry of an answer, without the word asked for: the head word and
// the phonetic text ("run  /'rVn/"), then each sense group of the
// explanation as its part of speech, a blank and its lead, with each
// numbered sense on a line of its own under the lead, then "  extended:"
// and the lines of the extended text indented four. Every line ends in a
// line feed; control characters other than tab and line feed show as
// '?'. With width above 0 each line is broken to fit that many columns,
// its later lines under its text. The palette colours the parts.
std::string EntryView(const LexiconAnswer& a, int width, const Palette& palette);

// The lines of a word that was only guessed or not found: "WORD: not
// found" or "WORD: not in the dictionary; the nearest head word is
// TITLE", then "  did you mean: A, B?" when there are suggestions. When
// the word was asked of several dictionaries, nearestFrom names the one
// the nearest head word is from: "WORD: not in the dictionaries; the
// nearest head word is TITLE (in PATH)".
std::string MissView(const std::string& asked, const LexiconAnswer& a,
                     const Palette& palette,
                     const std::string& nearestFrom = std::string());

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_ENTRY_VIEW_H_
