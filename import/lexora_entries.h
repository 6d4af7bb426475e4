// An imported dictionary made into the entries of a Lexora file, within
// the format's room, and the report of what that cost.
//
// Each head word becomes one entry (the definitions of a head word given
// more than once are joined, in the source's order; a synonym gives its
// entry's definition again under its own word, after the entries). Its
// entry text is the pronunciation, then for each definition its part of
// speech where the source marks one and the first words of its first
// sense, as many as the explanation a host sees holds. The whole definition, less what the
// entry text shows whole, is its extended text where the format has room:
// each letter's texts share 65,535 bytes, given first to the shortest head
// words (the commonest words are short), at most 4,095 bytes each. The
// entries of one four-letter key share one block of 131,071 bytes; where
// they would not fit, their entry texts are shortened alike.
#ifndef LEXORA_IMPORT_LEXORA_ENTRIES_H_
#define LEXORA_IMPORT_LEXORA_ENTRIES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "format/dict_contents.h"
#include "import/imported.h"

namespace lexora::import {

// The most bytes of entry text an entry gets: what the explanation a host
// sees holds (255 bytes), less room for the markers and separators the
// component adds when it shows the text.
constexpr size_t kEntryTextRoom = 240;

struct DroppedHeadWord {
  std::string word;    // UTF-8, as the source has it
  std::string reason;
};

struct ImportReport {
  uint64_t sourceEntries = 0;   // entries the source holds
  // Synonyms the source gives, and of them those that are the same as the
  // head word of the entry they name, which add nothing and are passed
  // over. The others are head words as an entry's are: joined, left out
  // and counted there as those are.
  uint64_t synonyms = 0;
  uint64_t sameSynonyms = 0;
  uint64_t entries = 0;         // entries written
  uint64_t joined = 0;          // source entries joined to an earlier one
  uint64_t dropped = 0;         // head words left out, with examples
  std::vector<DroppedHeadWord> droppedExamples;
  uint64_t transliterated = 0;  // characters written as a plain equivalent
  uint64_t replaced = 0;        // characters written as '?'
  std::vector<std::string> characterExamples;  // "“ -> \" (1234)"
  uint64_t withExtended = 0;    // entries with an extended text
  uint64_t definitionBytes = 0; // the definitions' text, in the code page
  uint64_t storedBytes = 0;     // of it, what the file holds
  uint64_t entriesCut = 0;      // entries not stored whole
  uint64_t crowdedKeys = 0;     // keys whose entry texts were shortened
};

// Makes the entries of a kind-1 file of code page codePage. False with
// *error only when nothing at all can be written (no entry is left).
bool MakeLexoraEntries(const ImportedDictionary& source, unsigned codePage,
                       std::vector<WriterEntry>* entries, ImportReport* report,
                       std::string* error);

// The report as lines for a user, each ending in LF.
std::string DescribeReport(const ImportReport& report);

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_LEXORA_ENTRIES_H_
