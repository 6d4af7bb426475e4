// Turns WordNet lemmas, their pronunciations and the irregular forms into
// dictionary entries that fit the file format:
//
// - one entry per lemma: its phonetic text, then one sense group per part
//   of speech (the most used first), the senses in frequency order, each
//   group numbered when it has several senses;
// - the complete text, with examples, as an extended text, given to the
//   most used words first until the letter's section is full;
// - an entry for each irregular form that is no lemma itself, naming its
//   base form ("plural of mouse", "past tense of go");
// - where the entries of one key do not fit one block, their explanations
//   are shortened (down to the part-of-speech marker and an ellipsis)
//   until they do; every lemma is kept.
#ifndef LEXORA_TOOLS_WORDNET_DICTIONARY_BUILDER_H_
#define LEXORA_TOOLS_WORDNET_DICTIONARY_BUILDER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "tools/wordnet/phonetics.h"
#include "tools/wordnet/wordnet_source.h"
#include "writer/dict_writer.h"

namespace lexora::wordnet {

struct BuildOptions {
  bool extendedTexts = true;    // kind-1 file: give out extended texts
  size_t maxPhonetic = 63;      // what a host's phonetic field shows
  size_t maxBlock = 131071;     // the entries of one key share one block
  size_t maxLetterSection = 65535;
};

struct ShortenedKey {
  std::string key;         // the four key characters
  size_t entries = 0;      // entries of the key
  size_t shortened = 0;    // entries whose explanation was cut
  size_t explanationCap = 0;  // bytes of sense text each kept at most
  bool phoneticsDropped = false;
};

struct BuildReport {
  size_t lemmaEntries = 0;
  size_t irregularEntries = 0;
  size_t withPhonetic = 0;
  size_t extendedTexts = 0;
  size_t extendedBytes[26] = {};
  std::vector<ShortenedKey> shortenedKeys;
};

// What an irregular form is of its base: "plural of", "past tense of", ...
// otherForms are all the irregular forms the verb list gives for the same
// base (the form itself included); they tell a past tense from a past
// participle.
std::string DescribeIrregular(PartOfSpeech pos, const std::string& form,
                              const std::vector<std::string>& otherForms);

// The entries, ready for the writer. False with a message when even the
// shortest explanations do not fit a key's block.
bool BuildEntries(const WordNetData& data, const Pronunciations& phonetics,
                  const BuildOptions& options, std::vector<WriterEntry>* out,
                  BuildReport* report, std::string* error);

}  // namespace lexora::wordnet

#endif  // LEXORA_TOOLS_WORDNET_DICTIONARY_BUILDER_H_
