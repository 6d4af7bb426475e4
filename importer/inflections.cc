/*
 * Builds the regular inflected forms of a plain lower-case word from spelling rules, names what
 * each kind of form is of its base, and guesses the kind of an irregular verb form from its
 * ending. RegularForms consults the caller's isWord test in only two places: to accept a "-men"
 * noun plural and to keep an adjective's -er/-est forms at all. The helpers in the anonymous
 * namespace hold the suffix tests that nouns, verbs and adjectives share.
 */
#include "importer/inflections.h"

namespace lexora::wordnet {

namespace {

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool IsVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// One lower-case word: letters, and hyphens between them.
bool IsPlainWord(const std::string& w) {
  // A word under two characters, or with a hyphen at either end, gets no forms; a capital, digit
  // or space also rules a word out.
  if (w.size() < 2 || w.front() == '-' || w.back() == '-') return false;
  for (char c : w)
    if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
  return true;
}

bool NeedsEs(const std::string& w) {
  return EndsWith(w, "s") || EndsWith(w, "x") || EndsWith(w, "z") ||
         EndsWith(w, "ch") || EndsWith(w, "sh");
}

bool ConsonantY(const std::string& w) {
  return w.size() >= 2 && w.back() == 'y' && !IsVowel(w[w.size() - 2]);
}

// -s and -es forms: plurals and third persons alike; a verb in -o takes
// -es (goes, does), a noun -s (photos: the exception lists hold potatoes).
std::string SForm(const std::string& w, bool verb) {
  // Worked cases: "box" gives "boxes"; the verb "go" gives "goes" because a consonant precedes the
  // o; the verb "zoo" gives "zoos"; the noun "photo" gives "photos".
  if (NeedsEs(w) || (verb && w.size() >= 2 && w.back() == 'o' &&
                     !IsVowel(w[w.size() - 2])))
    return w + "es";
  // "city" gives "cities", while "day" keeps its y because a vowel precedes it.
  if (ConsonantY(w)) return w.substr(0, w.size() - 1) + "ies";
  return w + "s";
}

}  // namespace

const char* DescribeInflection(Inflection kind) {
  switch (kind) {
    case Inflection::kPlural: return "plural of";
    case Inflection::kThirdPerson: return "third person singular of";
    case Inflection::kPast: return "past tense and past participle of";
    case Inflection::kPresentParticiple: return "present participle of";
    case Inflection::kComparative: return "comparative of";
    case Inflection::kSuperlative: return "superlative of";
  }
  // Reached only for a value outside the listed cases, which gets empty text.
  return "";
}

std::vector<RegularForm> RegularForms(
    const std::string& w, PartOfSpeech pos,
    const std::function<bool(const std::string&)>& isWord) {
  std::vector<RegularForm> out;
  if (!IsPlainWord(w)) return out;
  switch (pos) {
    case kNoun:
      // "fireman" gives "firemen" only when isWord accepts that spelling; otherwise the plain rule
      // gives "firemans".
      if (EndsWith(w, "man") && isWord(w.substr(0, w.size() - 3) + "men"))
        out.push_back({w.substr(0, w.size() - 3) + "men", Inflection::kPlural});
      else
        out.push_back({SForm(w, false), Inflection::kPlural});
      break;
    case kVerb: {
      out.push_back({SForm(w, true), Inflection::kThirdPerson});
      std::string past;
      // "like" gives "liked", "carry" gives "carried" and "walk" gives "walked"; no final
      // consonant is doubled.
      if (EndsWith(w, "e")) past = w + "d";
      else if (ConsonantY(w)) past = w.substr(0, w.size() - 1) + "ied";
      else past = w + "ed";
      out.push_back({past, Inflection::kPast});
      std::string ing;
      // "die" gives "dying" and "make" gives "making", while "see", "dye" and "hoe" keep their e,
      // as in "seeing".
      if (EndsWith(w, "ie")) ing = w.substr(0, w.size() - 2) + "ying";
      else if (EndsWith(w, "e") && !EndsWith(w, "ee") && !EndsWith(w, "ye") &&
               !EndsWith(w, "oe"))
        ing = w.substr(0, w.size() - 1) + "ing";
      else ing = w + "ing";
      out.push_back({ing, Inflection::kPresentParticiple});
      break;
    }
    case kAdjective: {
      std::string stem = w;
      // "happy" becomes the stem "happi", so its forms are "happier" and "happiest"; "large" gives
      // "larger" and "largest".
      if (ConsonantY(w)) stem = w.substr(0, w.size() - 1) + "i";
      const bool e = EndsWith(w, "e");
      std::string er = stem + (e ? "r" : "er");
      std::string est = stem + (e ? "st" : "est");
      if (isWord(er)) out.push_back({er, Inflection::kComparative});
      if (isWord(est)) out.push_back({est, Inflection::kSuperlative});
      break;
    }
    case kAdverb:
      break;
  }
  return out;
}

Inflection IrregularVerbKind(const std::string& form) {
  // A verb of several words is inflected in its first word.
  const std::string verb = form.substr(0, form.find(' '));
  // The -ing test runs before the third-person test. For "gives up", only "gives" is tested, so
  // the form is third person; a form such as "went" falls through to kPast.
  if (EndsWith(verb, "ing")) return Inflection::kPresentParticiple;
  if (verb == "is" || verb == "has" || verb == "does" ||
      (verb.size() > 2 && verb.back() == 's' && !EndsWith(verb, "ss") &&
       !EndsWith(verb, "us")))
    return Inflection::kThirdPerson;
  return Inflection::kPast;
}

}  // namespace lexora::wordnet
