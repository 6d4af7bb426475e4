// The everyday words WordNet lacks, from a source file in the dictionary
// source format (data/core-english.src): articles, pronouns, prepositions,
// conjunctions, auxiliary verbs, contractions, interjections, number words.
// Each entry's sense lines become sense groups; lines of the same part of
// speech one after another are the senses of one group.
#ifndef LEXORA_IMPORTER_CORE_ENGLISH_H_
#define LEXORA_IMPORTER_CORE_ENGLISH_H_

#include <string>
#include <vector>

namespace lexora::wordnet {

struct CoreGroup {
  unsigned char marker = 0;         // the part-of-speech marker byte
  std::vector<std::string> senses;  // in code page 1252, no control bytes
};

struct CoreEntry {
  std::string head;      // in code page 1252
  std::string phonetic;  // empty: take the CMU dictionary's
  std::vector<CoreGroup> groups;
  int line = 0;          // of the head word in the source
};

// Parses the source text. False with a message naming the line when the
// source is no valid source, or an entry has no sense group, text outside
// one, an extended text, a sense with a ';' or a "..." in it, or a head
// word that an entry before it already has.
bool ParseCoreEnglish(const std::string& text, std::vector<CoreEntry>* out,
                      std::string* error);

// Reads and parses the file; false with a message naming the file.
bool LoadCoreEnglish(const std::string& path, std::vector<CoreEntry>* out,
                     std::string* error);

}  // namespace lexora::wordnet

#endif  // LEXORA_IMPORTER_CORE_ENGLISH_H_
