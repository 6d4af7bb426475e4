// Turns WordNet lemmas, their pronunciations and the inflected forms of the
// vocabulary into dictionary entries that fit the file format:
//
// - the everyday words WordNet lacks (core_english.h) first: their own
//   senses, then WordNet's of the same spelling; a WordNet lemma in other
//   capitals ("IT" beside "it") is an entry of its own, after it;
// - one entry per lemma: its phonetic text (for the part of speech shown
//   first), then one sense group per part of speech (the most used first),
//   the senses in frequency order, each group numbered when it has several;
// - a lemma that is also a form of another word (saw, found, glasses) adds
//   that reading as a group of its own: "also: past tense of see: ...";
// - an entry for each inflected form that the dictionary object's suffix
//   rules would answer with a wrong base word or none (went, doing, women),
//   naming its base word and showing the base word's leading senses;
//   forms the rules reduce rightly get none, and a form whose base word
//   the data lacks is left out;
// - extended texts, within each letter's section, the words people use
//   most (the frequency list, then WordNet's sense counts) first: first
//   the first three senses of the most used words, then the base word's text of forms,
//   then synonyms, then every sense, then examples;
// - where the entries of one key do not fit one block, the explanations of
//   its least used entries are shortened first until they do; every lemma
//   is kept.
#ifndef LEXORA_IMPORTER_DICTIONARY_BUILDER_H_
#define LEXORA_IMPORTER_DICTIONARY_BUILDER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "importer/core_english.h"
#include "importer/phonetics.h"
#include "importer/rule_check.h"
#include "importer/word_frequency.h"
#include "importer/wordnet_source.h"
#include "writer/dict_writer.h"

namespace lexora::wordnet {

struct BuildOptions {
  bool extendedTexts = true;    // kind-1 file: give out extended texts
  size_t maxTitle = 63;         // what a host's title shows of a head word
  size_t maxPhonetic = 63;      // what a host's phonetic field shows
  size_t maxBlock = 131071;     // the entries of one key share one block
  size_t maxLetterSection = 65535;
  bool regularForms = true;     // check the regular inflections too
  // The everyday words of the core English source: their groups come
  // first, WordNet's senses of the same spelling after them.
  const std::vector<CoreEntry>* everyday = nullptr;
  // How often people use each word: extended texts go to the words used
  // most first.
  const WordFrequencies* frequencies = nullptr;
};

struct ShortenedKey {
  std::string key;         // the four key characters
  size_t entries = 0;      // entries of the key
  size_t shortened = 0;    // entries whose explanation was cut
  size_t explanationCap = 0;  // bytes of sense text the last cut ones kept
  long mostUsedCut = 0;    // the highest sense count among the cut entries
  bool phoneticsDropped = false;
};

struct BuildReport {
  size_t everydayEntries = 0;   // of the core English source (with WordNet's
                                // senses of the same spelling)
  size_t lemmaEntries = 0;      // WordNet lemmas of their own
  size_t formEntries = 0;       // entries of inflected forms
  size_t irregularEntries = 0;  // of them, forms from the exception lists
  size_t alsoReadings = 0;      // lemmas that are also a form of another
  size_t formsChecked = 0;      // forms looked up through the suffix rules
  size_t ruleRounds = 0;        // rounds until no answer changed
  size_t formsWithoutBase = 0;  // irregular forms whose base word is absent
  size_t withPhonetic = 0;
  size_t extendedTexts = 0;     // linked entries
  size_t sharedTexts = 0;       // of them, sharing another entry's text
  size_t extendedBytes[26] = {};
  std::vector<ShortenedKey> shortenedKeys;
  // Head words longer than a host's title shows, left out.
  std::vector<std::string> tooLong;
};

// What an irregular form is of its base: "plural of", "past tense of", ...
// otherForms are all the irregular forms the verb list gives for the same
// base (the form itself included); they tell a past tense from a past
// participle.
std::string DescribeIrregular(PartOfSpeech pos, const std::string& form,
                              const std::vector<std::string>& otherForms);

// The entries, ready for the writer. rules tells where the dictionary
// object's look-up lands for a form; without it (null) every irregular
// form that is no lemma gets an entry and regular forms get none. False
// with a message when even the shortest explanations do not fit a key's
// block or the rules cannot be checked.
bool BuildEntries(const WordNetData& data, const Pronunciations& phonetics,
                  const BuildOptions& options, RuleCheck* rules,
                  std::vector<WriterEntry>* out, BuildReport* report,
                  std::string* error);

// The forms the rules were checked on by the last BuildEntries with rules
// that have no entry of their own: each must still land on its base word.
struct CheckedForm {
  std::string form;
  std::string base;  // the head word the rules reduce it to
};

bool BuildEntries(const WordNetData& data, const Pronunciations& phonetics,
                  const BuildOptions& options, RuleCheck* rules,
                  std::vector<WriterEntry>* out, BuildReport* report,
                  std::vector<CheckedForm>* reducedForms, std::string* error);

}  // namespace lexora::wordnet

#endif  // LEXORA_IMPORTER_DICTIONARY_BUILDER_H_
