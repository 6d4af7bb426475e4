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
#ifndef LEXORA_TOOLS_WORDNET_PHONETICS_H_
#define LEXORA_TOOLS_WORDNET_PHONETICS_H_

#include <string>
#include <unordered_map>

namespace lexora::wordnet {

// Parses one lexicon line, '("word" pos (((ph ph) 1) ((ph) 0)))', into the
// word and its pronunciation in the notation above. False for lines that
// are no entry (the header, blank or malformed lines).
bool ParseLexiconLine(const std::string& line, std::string* word,
                      std::string* notation);

class Pronunciations {
 public:
  // Loads a lexicon file; the first pronunciation of each word is kept.
  bool Load(const std::string& path, std::string* error);
  void Add(const std::string& word, const std::string& notation);

  // The pronunciation of a head word, case ignored; a head word of several
  // words (blanks or hyphens between them) gets its words' pronunciations
  // when every one is known. Empty when unknown or longer than maxLength.
  std::string Find(const std::string& headWord, size_t maxLength) const;

 private:
  std::unordered_map<std::string, std::string> byWord_;
};

}  // namespace lexora::wordnet

#endif  // LEXORA_TOOLS_WORDNET_PHONETICS_H_
