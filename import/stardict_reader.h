// StarDict dictionaries: a .ifo (a first line that names the format, then
// key=value lines: bookname, wordcount, idxfilesize, sametypesequence,
// idxoffsetbits, website, description, author, date), a .idx of entries
// (head word, NUL, offset and size as big-endian 32-bit numbers, or a
// 64-bit offset when idxoffsetbits=64) and a body, a .dict or .dict.dz.
// The .idx may come gzip-compressed, as NAME.idx.gz (inflated before it
// is read; idxfilesize is the size of the inflated .idx). A .syn, when the
// .ifo gives synwordcount, holds synonyms: each a word, NUL, and the
// number of the .idx entry it names (from 0, in .idx order) as a
// big-endian 32-bit number.
//
// An entry's data is a run of fields, each a type letter and its data: a
// lower-case type is text ending in NUL (or at the end of the entry), an
// upper-case one a big-endian 32-bit size and that many bytes. With
// sametypesequence the type letters are not stored and the last field
// runs to the end of the entry. Types m (plain text), t (a
// pronunciation) and g (Pango markup, which is taken away) are read; a
// dictionary that uses another type is refused, naming it.
#ifndef LEXORA_IMPORT_STARDICT_READER_H_
#define LEXORA_IMPORT_STARDICT_READER_H_

#include <optional>
#include <string>
#include <string_view>

#include "import/imported.h"

namespace lexora::import {

// Reads a dictionary from the bytes of its .ifo, .idx, .syn (none when
// the dictionary has no .syn) and body (the .idx and body already
// inflated). False, with the reason in *error, for a .ifo that is not one
// or whose word count or .idx size does not match the .idx, an entry cut
// short or with its data past the end of the body, entries whose data
// add up to more than maxDefinitionTotal bytes, and a field of a type
// that is not read; and for a .syn whose synwordcount does not match it
// (or is not given, or is given without a .syn), or with a synonym cut
// short or naming an entry the .idx does not hold.
bool ReadStarDict(std::string_view ifo, std::string_view idx,
                  std::optional<std::string_view> syn, std::string_view body,
                  ImportedDictionary* out, std::string* error,
                  uint64_t maxDefinitionTotal = kMaxDefinitionTotalBytes);

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_STARDICT_READER_H_
