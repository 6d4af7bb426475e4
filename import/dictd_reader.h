// dictd databases: an .index of "head word TAB offset TAB length" lines
// (offset and length in dictd's base 64, A-Z a-z 0-9 + /) and a body, a
// .dict or its gzip-compressed .dict.dz, in which each line's bytes are
// the definition. Head words that begin "00-database-" or "00database"
// describe the database itself: its short name, URL and information.
#ifndef LEXORA_IMPORT_DICTD_READER_H_
#define LEXORA_IMPORT_DICTD_READER_H_

#include <string>
#include <string_view>

#include "import/imported.h"

namespace lexora::import {

// Reads a database from the bytes of its index and of its body (already
// inflated). Every line is checked: a line without its three fields, a
// number that is no base-64 number, a definition that lies past the end
// of the body or is longer than kMaxDefinitionBytes, a head word over
// kMaxHeadWordBytes, and definitions that add up to more than
// maxDefinitionTotal bytes refuse the database, with the line number in
// *error. A definition's first line, when it only repeats the head word,
// is left out; "word /ipa/" there gives the phonetic text.
bool ReadDictd(std::string_view index, std::string_view body,
               ImportedDictionary* out, std::string* error,
               uint64_t maxDefinitionTotal = kMaxDefinitionTotalBytes);

// Decodes one of dictd's base-64 numbers; false for an empty text, a
// character outside the digits or a value past 2^48.
bool DecodeDictdNumber(std::string_view text, uint64_t* value);

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_DICTD_READER_H_
