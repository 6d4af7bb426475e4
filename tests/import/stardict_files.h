// StarDict dictionaries written by the tests themselves: the bytes of a
// .ifo, .idx and .dict for a list of entries, each entry's data its
// fields, written as the format lays them out; and dictd databases, an
// index and a body.
#ifndef LEXORA_TESTS_IMPORT_STARDICT_FILES_H_
#define LEXORA_TESTS_IMPORT_STARDICT_FILES_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lexora::test {

struct StarDictField {
  char type;         // 'm', 't', 'g', 'h', ...
  std::string data;
};

struct StarDictEntry {
  std::string word;
  std::vector<StarDictField> fields;
};

struct StarDictFiles {
  std::string ifo, idx, dict;
};

// With sameTypeSequence empty, every field carries its type letter;
// otherwise the fields must follow that sequence and carry none, and the
// last field is written without its NUL or size. bookname and the rest
// are written into the .ifo as they are given (key=value lines).
StarDictFiles WriteStarDict(
    const std::vector<StarDictEntry>& entries,
    const std::string& sameTypeSequence,
    const std::vector<std::pair<std::string, std::string>>& ifoFields);

// A .syn of (synonym, number of the .idx entry it names) pairs; the .ifo
// then needs synwordcount, given among its fields.
std::string WriteStarDictSyn(
    const std::vector<std::pair<std::string, uint32_t>>& synonyms);

// A dictd database of (head word, definition) pairs: its index and body.
struct Dictd {
  std::string index, body;
  void Add(const std::string& word, const std::string& definition);
};

// gzip data of bytes (one member), as a .dict.dz holds it.
std::string Gzip(const std::string& bytes);

}  // namespace lexora::test

#endif  // LEXORA_TESTS_IMPORT_STARDICT_FILES_H_
