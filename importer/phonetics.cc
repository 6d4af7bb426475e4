/*
 * Turns the CMU lexicon into the ASCII notation and answers pronunciation look-ups for head words.
 * ParseLexiconLine maps each syllable's phones through kPhones and marks stressed syllables. Load
 * feeds every parsed line to Add, which files it under the lower-cased word with at most one
 * variant per tag. AddSoundsByPartOfSpeech relies on that first-wins rule, so it must run after
 * Load. Find looks a head word up whole, or else part by part, and Choose picks the variant for
 * the part of speech.
 */
#include "importer/phonetics.h"

#include <fstream>

namespace lexora::wordnet {

namespace {

// Only "er" differs between its stressed and unstressed spellings.
struct Phone {
  const char* cmu;
  const char* stressed;
  const char* unstressed;
};

const Phone kPhones[] = {
    {"aa", "A", "A"},   {"ae", "&", "&"},   {"ah", "V", "V"},
    {"ao", "O", "O"},   {"aw", "aU", "aU"}, {"ax", "@", "@"},
    {"ay", "aI", "aI"}, {"eh", "E", "E"},   {"er", "3r", "@r"},
    {"ey", "eI", "eI"}, {"ih", "I", "I"},   {"iy", "i", "i"},
    {"ow", "oU", "oU"}, {"oy", "OI", "OI"}, {"uh", "U", "U"},
    {"uw", "u", "u"},   {"ch", "tS", "tS"}, {"dh", "D", "D"},
    {"hh", "h", "h"},   {"jh", "dZ", "dZ"}, {"ng", "N", "N"},
    {"sh", "S", "S"},   {"th", "T", "T"},   {"y", "j", "j"},
    {"zh", "Z", "Z"},   {"b", "b", "b"},    {"d", "d", "d"},
    {"f", "f", "f"},    {"g", "g", "g"},    {"k", "k", "k"},
    {"l", "l", "l"},    {"m", "m", "m"},    {"n", "n", "n"},
    {"p", "p", "p"},    {"r", "r", "r"},    {"s", "s", "s"},
    {"t", "t", "t"},    {"v", "v", "v"},    {"w", "w", "w"},
    {"z", "z", "z"},
};

// Matches the CMU symbol exactly; any other symbol gives null, and that rejects the whole line.
const Phone* FindPhone(const std::string& cmu) {
  for (const Phone& p : kPhones)
    if (cmu == p.cmu) return &p;
  return nullptr;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

}  // namespace

bool ParseLexiconLine(const std::string& line, std::string* word,
                      std::string* notation) {
  std::string tag;
  return ParseLexiconLine(line, word, &tag, notation);
}

// Example: ("running" nil (((r ah) 1) ((n ih ng) 0))) gives the word running and the tag nil, then
// syllable by syllable 'rV and nIN, so the notation is 'rVnIN.
bool ParseLexiconLine(const std::string& line, std::string* word,
                      std::string* tag, std::string* notation) {
  if (line.size() < 2 || line[0] != '(' || line[1] != '"') return false;
  size_t close = line.find('"', 2);
  if (close == std::string::npos) return false;
  *word = line.substr(2, close - 2);
  // The part of speech, then "((".
  size_t open = line.find('(', close);
  if (open == std::string::npos || line.compare(open, 3, "(((") != 0)
    return false;
  size_t tagStart = line.find_first_not_of(' ', close + 1);
  size_t tagEnd = line.find(' ', tagStart);
  // When nothing stands between the closing quote and the parentheses, or the tag runs into them,
  // the tag is "nil".
  if (tagStart == open || tagEnd > open)
    *tag = "nil";  // no tag
  else
    *tag = line.substr(tagStart, tagEnd - tagStart);
  notation->clear();
  bool stressSeen = false;
  size_t i = open + 1;
  // Each syllable: "((ph ph ...) s)".
  while (i < line.size() && line[i] == '(') {
    if (i + 1 >= line.size() || line[i + 1] != '(') return false;
    size_t phonesEnd = line.find(')', i + 2);
    // After the phones there must be room for " s)" and at least one more character.
    if (phonesEnd == std::string::npos || phonesEnd + 3 >= line.size())
      return false;
    std::string phones = line.substr(i + 2, phonesEnd - i - 2);
    char stress = line[phonesEnd + 2];
    // Only stress 0 and 1 are accepted; any other digit rejects the line.
    if (line[phonesEnd + 1] != ' ' || (stress != '0' && stress != '1') ||
        line[phonesEnd + 3] != ')')
      return false;
    // The first stressed syllable is marked with ' and each later one with a comma, as in
    // 'Ard,vArk.
    if (stress == '1') {
      *notation += stressSeen ? ',' : '\'';
      stressSeen = true;
    }
    size_t p = 0;
    while (p < phones.size()) {
      size_t e = phones.find(' ', p);
      if (e == std::string::npos) e = phones.size();
      const Phone* ph = FindPhone(phones.substr(p, e - p));
      if (ph == nullptr) return false;
      *notation += stress == '1' ? ph->stressed : ph->unstressed;
      p = e + 1;
    }
    // Steps over the ") s)" that closes the syllable.
    i = phonesEnd + 4;
    while (i < line.size() && line[i] == ' ') ++i;
  }
  // The list of syllables closes here.
  return i < line.size() && line[i] == ')' && !notation->empty();
}

// Lines that do not parse are skipped, so only a file that cannot be opened makes Load fail.
bool Pronunciations::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line, word, tag, notation;
  while (std::getline(in, line))
    if (ParseLexiconLine(line, &word, &tag, &notation))
      Add(word, notation, tag);
  return true;
}

void Pronunciations::Add(const std::string& word, const std::string& notation,
                         const std::string& tag) {
  std::vector<Variant>& variants = byWord_[Lower(word)];
  for (const Variant& v : variants)
    if (v.tag == tag) return;  // the first of a tag is kept
  variants.push_back({tag, notation});
}

// Words spelled alike whose sound by part of speech the CMU data lack:
// they give one sound for all (read: the past tense, wound: of wind, bow,
// sow, bass, resume). Added after the lexicon, so that a tag the lexicon
// has keeps its sound.
void Pronunciations::AddSoundsByPartOfSpeech() {
  static const struct {
    const char* word;
    const char* tag;
    const char* notation;
  } kSounds[] = {
      {"read", "v", "'rid"},     {"read", "n", "'rid"},
      {"wound", "n", "'wund"},  // the verb's sound is the past of wind
      {"bow", "n", "'boU"},      {"bow", "v", "'baU"},
      {"sow", "n", "'saU"},      {"sow", "v", "'soU"},
      {"bass", "n", "'beIs"},    {"bass", "j", "'beIs"},
      {"resume", "n", "'rEz@,meI"}, {"resume", "v", "rI'zum"},
      {"row", "n", "'roU"},      {"row", "v", "'roU"},
  };
  // Only words the lexicon already holds get these sounds, and a tag already present keeps its
  // sound, because Add ignores a second variant of the same tag.
  for (const auto& s : kSounds)
    if (Knows(s.word)) Add(s.word, s.notation, s.tag);
}

bool Pronunciations::Knows(const std::string& word) const {
  return byWord_.count(Lower(word)) != 0;
}

// kAdverb and kAny ask for no tag. Example: variants tagged n and v, asked for with kAdjective,
// have no j and no nil, so the first, n, is answered; null comes only from an empty list.
const std::string* Pronunciations::Choose(const std::vector<Variant>& variants,
                                          SoundOf pos) const {
  const char* wanted = nullptr;
  switch (pos) {
    case SoundOf::kNoun: wanted = "n"; break;
    case SoundOf::kVerb: wanted = "v"; break;
    case SoundOf::kAdjective: wanted = "j"; break;
    case SoundOf::kAdverb:
    case SoundOf::kAny: break;
  }
  if (wanted != nullptr)
    for (const Variant& v : variants)
      if (v.tag == wanted) return &v.notation;
  for (const Variant& v : variants)
    if (v.tag == "nil") return &v.notation;
  return variants.empty() ? nullptr : &variants[0].notation;
}

std::string Pronunciations::Find(const std::string& headWord,
                                 size_t maxLength, SoundOf pos) const {
  std::string lower = Lower(headWord);
  std::string result;
  auto whole = byWord_.find(lower);
  if (whole != byWord_.end()) {
    const std::string* n = Choose(whole->second, pos);
    if (n == nullptr) return "";
    result = *n;
  } else {
    size_t p = 0;
    while (p <= lower.size()) {
      size_t e = lower.find_first_of(" -", p);
      if (e == std::string::npos) e = lower.size();
      // Example: "dog-" ends with a separator, so after "dog" p equals the length, e equals p and
      // the result is empty.
      if (e == p) return "";  // two separators in a row, or one at an end
      auto part = byWord_.find(lower.substr(p, e - p));
      if (part == byWord_.end()) return "";
      const std::string* n = Choose(part->second, SoundOf::kAny);
      if (n == nullptr) return "";
      result += *n;
      if (e < lower.size()) result += lower[e];
      p = e + 1;
    }
  }
  // A result longer than maxLength is dropped, not cut.
  return result.size() <= maxLength ? result : "";
}

}  // namespace lexora::wordnet
