// A dictionary as the import readers give it, before it becomes a Lexora
// file: its entries in the source's order and what it says about itself,
// every text in UTF-8 as the source holds it (markup already removed).
#ifndef LEXORA_IMPORT_IMPORTED_H_
#define LEXORA_IMPORT_IMPORTED_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lexora::import {

// The largest files a reader takes, so that no source makes the import
// hold more than a few gigabytes: an index, a .ifo or .idx, and a body
// (a .dict, or what a .dict.dz inflates to).
constexpr uint64_t kMaxIndexBytes = uint64_t{256} << 20;
constexpr uint64_t kMaxIfoBytes = 64 << 10;
constexpr uint64_t kMaxBodyBytes = uint64_t{1} << 30;
// The most entries one source may hold, and the longest definition and
// head word a reader takes (longer ones are refused with their place:
// no Lexora entry holds a fraction of them).
constexpr size_t kMaxEntries = 4'000'000;
constexpr size_t kMaxDefinitionBytes = 4 << 20;
// The most bytes all the definitions of one source may add up to. Entries
// may share their bytes in the body (dictd's alternative head words do), so
// a body of a gigabyte could otherwise name thousands of gigabytes of
// copies; real sources stay far below it.
constexpr uint64_t kMaxDefinitionTotalBytes = kMaxBodyBytes;
constexpr size_t kMaxHeadWordBytes = 1024;

struct ImportedEntry {
  std::string word;        // the head word
  std::string phonetic;    // a pronunciation the source gives apart, or ""
  std::string definition;  // plain text, lines ending in LF
  // Whether the definition began by naming its head word (and so is the
  // word's own entry, not one where the word is only mentioned, which an
  // index may point to as well).
  bool ownEntry = false;
};

// A further head word for an entry (a StarDict synonym): it gives the
// text of entries[entry], as if that entry were given again under word.
// Only the word is held, so that many synonyms of a long entry cost no
// more than their words.
struct ImportedSynonym {
  std::string word;  // UTF-8, as the source has it
  size_t entry = 0;  // an index into ImportedDictionary::entries
};

struct ImportedDictionary {
  std::string title;    // one line: the source's short name
  std::string source;   // where it comes from (a URL), or ""
  std::string licence;  // the licence as the source states it, or ""
  std::string about;    // what the source says about itself, any length
  std::vector<ImportedEntry> entries;
  std::vector<ImportedSynonym> synonyms;  // after the entries, in order
};

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_IMPORTED_H_
