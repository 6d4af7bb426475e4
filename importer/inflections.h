// The inflected forms of the vocabulary: the regular ones that WordNet's
// morphology reduces (plurals, -s, -ed, -ing, -er, -est), spelled as
// English spells them, and what each form is of its base.
#ifndef LEXORA_IMPORTER_INFLECTIONS_H_
#define LEXORA_IMPORTER_INFLECTIONS_H_

#include <functional>
#include <string>
#include <vector>

#include "importer/wordnet_source.h"

namespace lexora::wordnet {

enum class Inflection {
  kPlural,
  kThirdPerson,
  kPast,
  kPresentParticiple,
  kComparative,
  kSuperlative,
};

// "plural of", "third person singular of", "past tense and past participle
// of", "present participle of", "comparative of", "superlative of".
const char* DescribeInflection(Inflection kind);

struct RegularForm {
  std::string form;
  Inflection kind;
};

// The regular forms of a lemma in one part of speech. Only lemmas of one
// lower-case word (letters, inner hyphens) have any. The spelling follows
// the rules WordNet's morphology undoes: +s, +es after s, x, z, ch and sh
// (and after a consonant and o in verbs),
// y to ies after a consonant, +ed, +d after e, +ing, e dropped before ing,
// +er and +est (+r, +st after e); a noun in -man takes -men when isWord
// knows that form. Comparatives and superlatives are given only when
// isWord knows them (most adjectives have none). Doubled consonants are
// not made: the exception lists hold those forms.
std::vector<RegularForm> RegularForms(
    const std::string& lemma, PartOfSpeech pos,
    const std::function<bool(const std::string&)>& isWord);

// Which kind of form an irregular verb form is: a present participle
// (-ing), a third person singular (is, has, does), else a past form.
Inflection IrregularVerbKind(const std::string& form);

}  // namespace lexora::wordnet

#endif  // LEXORA_IMPORTER_INFLECTIONS_H_
