// What ties a file kept beside a dictionary (its suggestion data, what an
// imported dictionary says about itself) to the one dictionary file it
// was made for: the dictionary's size and a checksum of its first bytes
// (preamble, header and index tables) and of its last ones. Another
// dictionary written to the same path, or the same one rebuilt, gets
// another tie, and the file beside it is then known to be stale; the tie
// is made without reading the whole dictionary.
#ifndef LEXORA_READER_DICTIONARY_TIE_H_
#define LEXORA_READER_DICTIONARY_TIE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace lexora {

struct DictionaryTie {
  uint64_t size = 0;
  uint64_t checksum = 0;
  bool operator==(const DictionaryTie&) const = default;
};

// The tie of the dictionary whose bytes are given.
DictionaryTie TieOfDictionaryBytes(std::string_view bytes);
// The tie of the dictionary file at path, reading only the bytes it
// covers. False with the reason in *error.
bool TieOfDictionaryFile(const std::string& path, DictionaryTie* tie,
                         std::string* error);

}  // namespace lexora

#endif  // LEXORA_READER_DICTIONARY_TIE_H_
