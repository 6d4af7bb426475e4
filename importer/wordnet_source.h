// Reading the WordNet 3.0 database files: the lemmas of the four index
// files with their senses in frequency order, the glosses of the data
// files, the sense counts of cntlist.rev and the irregular forms of the
// exception lists.
#ifndef LEXORA_IMPORTER_WORDNET_SOURCE_H_
#define LEXORA_IMPORTER_WORDNET_SOURCE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace lexora::wordnet {

// The parts of speech in the order the dictionary shows them.
enum PartOfSpeech { kNoun = 0, kVerb = 1, kAdjective = 2, kAdverb = 3 };
constexpr int kPartsOfSpeech = 4;

struct Sense {
  std::string definition;             // no ';', no examples
  std::vector<std::string> examples;  // without their quotes
  std::vector<std::string> synonyms;  // the synset's other words, as shown
  // Whether the synset writes the word in lower case (doe, not DOE).
  bool lowerCase = true;
};

struct Lemma {
  std::string word;     // as shown: underscores turned into blanks
  std::vector<Sense> senses[kPartsOfSpeech];  // most frequent first
  long tagCount[kPartsOfSpeech] = {};         // from the sense counts
  long TotalTagCount() const {
    return tagCount[0] + tagCount[1] + tagCount[2] + tagCount[3];
  }
};

// An irregular form and the base forms the exception lists give for it.
struct IrregularForm {
  std::string form;                  // blanks for underscores
  PartOfSpeech pos;
  std::vector<std::string> bases;
};

struct WordNetData {
  std::vector<Lemma> lemmas;         // sorted by lower-case word
  std::vector<IrregularForm> irregular;
};

// One line of a data file, reduced to what the dictionary uses.
struct SynsetLine {
  uint32_t offset = 0;
  std::vector<std::string> words;  // underscores kept, markers removed
  std::string gloss;
};

// Parses a data.* line; false for licence lines and malformed ones.
bool ParseDataLine(const std::string& line, SynsetLine* out);

// Splits a gloss into its definition and its quoted examples:
// 'a dog; occurs in breeds; "the dog barked"' gives the definition
// 'a dog, occurs in breeds' and the example 'the dog barked'.
Sense ParseGloss(const std::string& gloss);

// Parses an index.* line into the lemma (underscores kept) and its synset
// offsets in frequency order; false for licence lines and malformed ones.
bool ParseIndexLine(const std::string& line, std::string* lemma,
                    std::vector<uint32_t>* offsets);

// Loads the database from dir (data.noun, index.noun, ..., *.exc,
// cntlist.rev). False with a message when a file cannot be read.
bool LoadWordNet(const std::string& dir, WordNetData* out, std::string* error);

}  // namespace lexora::wordnet

#endif  // LEXORA_IMPORTER_WORDNET_SOURCE_H_
