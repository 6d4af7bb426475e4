// The part-of-speech abbreviations of entry texts. A byte from 1 to 20 in an
// entry text opens a sense group, which the formatter shows behind the
// abbreviation of that row; the source format writes a sense line with it,
// and the default dictionary's importer counts what a host will show.
//
// Data only: this header needs nothing but the marker bytes' range, so that
// the writer and the importer share the table without the rest of the
// component.
#ifndef LEXORA_COMPONENT_PART_OF_SPEECH_H_
#define LEXORA_COMPONENT_PART_OF_SPEECH_H_

#include <array>
#include <string_view>

#include "format/format.h"

namespace lexora {

// Row N - 1 holds the abbreviation of marker N. The last row, "infml.", is
// selected by no marker: byte 21 opens plain text. Every row is a string
// literal, so its data() is NUL-ended.
inline constexpr std::array<std::string_view, 21> kPartOfSpeechTable = {
    "n.",   "v.",   "a.",    "ad.",   "vi.",   "vt.",  "pl.",
    "vbl.", "int.", "art.",  "aux.",  "num.",  "conj.", "prep.",
    "pron.", "st.", "adj.",  "adv.",  "pr.",   "abbr.", "infml.",
};
static_assert(kPartOfSpeechTable.size() > DICT_TEXT_POS_LAST - 1,
              "every marker has its row");

// Whether byte c of an entry text opens a sense group.
constexpr bool IsPartOfSpeechMarker(unsigned char c) {
  return c >= DICT_TEXT_POS_FIRST && c <= DICT_TEXT_POS_LAST;
}

// The abbreviation of marker 1..20 ("n.", "vt.", ...), NUL-ended; null for
// any other byte. The text is static.
constexpr const char* PartOfSpeechAbbreviation(unsigned char marker) {
  return IsPartOfSpeechMarker(marker)
             ? kPartOfSpeechTable[marker - DICT_TEXT_POS_FIRST].data()
             : nullptr;
}

}  // namespace lexora

#endif  // LEXORA_COMPONENT_PART_OF_SPEECH_H_
