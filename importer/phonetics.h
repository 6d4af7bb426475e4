// Pronunciations from the CMU pronouncing dictionary (in the lexicon form
// of the speech synthesiser package that ships it), written in a readable
// ASCII phonetic notation:
//
//   vowels  aa A   ae &   ah V   ao O   aw aU   ax @   ay aI   eh E
//           er 3r (unstressed @r)   ey eI   ih I   iy i   ow oU   oy OI
//           uh U   uw u
//   others  ch tS   dh D   hh h   jh dZ   ng N   sh S   th T   y j   zh Z;
//           b d f g k l m n p r s t v w z as themselves
//
// A stressed syllable is preceded by ' (the first) or , (any later one):
// "running" is 'rVnIN, "aardvark" 'Ard,vArk.
#ifndef LEXORA_IMPORTER_PHONETICS_H_
#define LEXORA_IMPORTER_PHONETICS_H_

#include <string>
#include <unordered_map>
#include <vector>

namespace lexora::wordnet {

// Parses one lexicon line, '("word" pos (((ph ph) 1) ((ph) 0)))', into the
// word, its part-of-speech tag ("nil", "n", "v", "j", ...) and its
// pronunciation in the notation above. False for lines that are no entry
// (the header, blank or malformed lines).
bool ParseLexiconLine(const std::string& line, std::string* word,
                      std::string* tag, std::string* notation);
bool ParseLexiconLine(const std::string& line, std::string* word,
                      std::string* notation);

// What a head word's pronunciation is chosen for: a part of speech (the
// first one its explanation shows), or none.
enum class SoundOf { kAny, kNoun, kVerb, kAdjective, kAdverb };

class Pronunciations {
 public:
  // Loads a lexicon file. A word spelled alike in several parts of speech
  // (lead, live, present) keeps one pronunciation per tag.
  bool Load(const std::string& path, std::string* error);
  void Add(const std::string& word, const std::string& notation,
           const std::string& tag = "nil");

  // The pronunciation of a head word, case ignored: the one tagged with
  // the part of speech asked for, else the first untagged one, else the
  // first. A head word of several words (blanks or hyphens between them)
  // gets its words' pronunciations when every one is known. Empty when
  // unknown or longer than maxLength.
  std::string Find(const std::string& headWord, size_t maxLength,
                   SoundOf pos = SoundOf::kAny) const;

  // Adds the sounds by part of speech of the common words spelled alike
  // that the CMU data give one sound for (present-tense read 'rid).
  void AddSoundsByPartOfSpeech();

  // Whether the lexicon holds the word (case ignored).
  bool Knows(const std::string& word) const;

 private:
  struct Variant {
    std::string tag;
    std::string notation;
  };
  const std::string* Choose(const std::vector<Variant>& variants,
                            SoundOf pos) const;
  std::unordered_map<std::string, std::vector<Variant>> byWord_;
};

}  // namespace lexora::wordnet

#endif  // LEXORA_IMPORTER_PHONETICS_H_
