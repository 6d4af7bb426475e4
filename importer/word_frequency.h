// How often English words are used: the frequency list of
// data/frequency/ (one "WORD<TAB>COUNT" a line, see its README).
#ifndef LEXORA_IMPORTER_WORD_FREQUENCY_H_
#define LEXORA_IMPORTER_WORD_FREQUENCY_H_

#include <map>
#include <string>

namespace lexora::wordnet {

// Lower-case word -> occurrences, the counts of spellings that differ only
// in case added up.
using WordFrequencies = std::map<std::string, long>;

// Parses the list; false with a message naming the first bad line.
bool ParseWordFrequencies(const std::string& text, WordFrequencies* out,
                          std::string* error);
bool LoadWordFrequencies(const std::string& path, WordFrequencies* out,
                         std::string* error);

}  // namespace lexora::wordnet

#endif  // LEXORA_IMPORTER_WORD_FREQUENCY_H_
