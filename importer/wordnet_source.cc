/*
 * Loads the WordNet database into WordNetData. For each part of speech the data file is parsed
 * into synsets keyed by offset, and then the index file lists each lemma's synsets. ParseGloss
 * splits each synset's gloss into a definition and examples, and the synset's other words become
 * synonyms. byLemma maps each index spelling to its place in out->lemmas, so a lemma found in
 * several parts of speech collects all its senses. Tag counts from cntlist.rev and the irregular
 * forms of the exception files follow, and finally the lemmas are reordered by their index
 * spelling.
 */
#include "importer/wordnet_source.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace lexora::wordnet {

namespace {

// The index into this table is used as the PartOfSpeech value, so its order is that of the enum.
const char* const kFileSuffix[kPartsOfSpeech] = {"noun", "verb", "adj", "adv"};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// WordNet writes the blanks of a collocation as underscores: ice_cream becomes ice cream.
std::string Blanks(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Appends to lines without clearing them; callers clear them between files.
bool ReadLines(const std::string& path, std::vector<std::string>* lines,
               std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  while (std::getline(in, line)) lines->push_back(std::move(line));
  return true;
}

// Numbers in the database are decimal, except the word count of a synset,
// which is two hexadecimal digits.
bool ToNumber(const std::string& s, int base, unsigned long* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  *v = std::strtoul(s.c_str(), &end, base);
  return *end == '\0';
}

PartOfSpeech FromSenseKeyType(char c) {
  switch (c) {
    case '1': return kNoun;
    case '2': return kVerb;
    case '4': return kAdverb;
    default: return kAdjective;  // 3 and satellites, 5
  }
}

}  // namespace

bool ParseDataLine(const std::string& line, SynsetLine* out) {
  // Lines that do not begin with a digit, the file's header among them, are no synsets.
  if (line.empty() || line[0] < '0' || line[0] > '9') return false;
  size_t bar = line.find(" | ");
  // Only the part before " | " is tokenised: offset, lexicographer file, synset type and word
  // count, then pairs of word and lex id; the pointers after these are left unread.
  std::istringstream in(line.substr(0, bar));
  std::string offset, lexFile, type, count;
  unsigned long n = 0, off = 0;
  if (!(in >> offset >> lexFile >> type >> count) ||
      !ToNumber(offset, 10, &off) || !ToNumber(count, 16, &n))
    return false;
  out->offset = static_cast<uint32_t>(off);
  out->words.clear();
  for (unsigned long i = 0; i < n; ++i) {
    std::string word, lexId;
    if (!(in >> word >> lexId)) return false;
    // Adjectives may carry a syntactic marker: "galore(ip)".
    size_t paren = word.find('(');
    // The marker is cut only when the word also ends in ')'.
    if (paren != std::string::npos && word.back() == ')') word.erase(paren);
    out->words.push_back(word);
  }
  out->gloss = bar == std::string::npos ? "" : Trim(line.substr(bar + 3));
  return true;
}

namespace {

// WordNet quotes words in its definitions as `word'; the dictionary shows
// 'word'.
std::string StraightQuotes(std::string s) {
  for (char& c : s)
    if (c == '`') c = '\'';
  return s;
}

}  // namespace

// Example: a large body of water; "the lake froze"; "ice on the lake" gives two examples, while
// the definition text left is "a large body of water; ; ", whose blank parts are then dropped.
Sense ParseGloss(const std::string& gloss) {
  Sense sense;
  std::string definition;
  size_t i = 0;
  const size_t n = gloss.size();
  // Where the last example ended.
  size_t afterExample = std::string::npos;
  // Whether only blanks stand between the last ';' (or the start, or a ','
  // after an example: "well-done beef", "well-satisfied customers") and at.
  auto startsPart = [&](size_t at) {
    auto blanksBefore = [&](size_t k) {
      while (k > 0 && (gloss[k - 1] == ' ' || gloss[k - 1] == '\t')) --k;
      return k;
    };
    const size_t k = blanksBefore(at);
    if (k == 0 || gloss[k - 1] == ';') return true;
    // A ',' opens a part only when nothing but blanks stands between it and the end of the last
    // example.
    return gloss[k - 1] == ',' && blanksBefore(k - 1) == afterExample;
  };
  while (i < n) {
    // A quoted text that opens a part of the gloss is an example; one
    // inside the definition ("expressed as "on behalf of"") belongs to it.
    if (gloss[i] == '"' && startsPart(i)) {
      size_t close = gloss.find('"', i + 1);
      if (close == std::string::npos) close = n;
      std::string example = Trim(gloss.substr(i + 1, close - i - 1));
      i = close + 1;
      afterExample = i;
      // A quotation may be followed by its source: "..." - Melville.
      size_t k = i;
      while (k < n && gloss[k] == ' ') ++k;
      // A dash after the quote counts as a source only when the text up to the next ';' holds no
      // quote; the example then gets it in parentheses and the scan skips to that ';'.
      if (k < n && gloss[k] == '-') {
        size_t end = gloss.find(';', k);
        if (end == std::string::npos) end = n;
        std::string credit = Trim(gloss.substr(k + 1, end - k - 1));
        if (!credit.empty() && credit.find('"') == std::string::npos) {
          if (!example.empty()) example += " (" + credit + ")";
          i = end;
          // Reset so that a ',' after a source does not make the next quote an example.
          afterExample = std::string::npos;
        }
      }
      if (!example.empty()) sense.examples.push_back(StraightQuotes(example));
      continue;
    }
    // Scans to the next quote that opens a part; quotes inside the definition stay in it.
    size_t next = i;
    for (;; ++next) {
      next = gloss.find('"', next);
      if (next == std::string::npos) next = n;
      if (next == n || startsPart(next)) break;
    }
    definition += gloss.substr(i, next - i);
    i = next;
  }
  // What remains of the definition: parts joined by ';' around the
  // examples. Examples are cut out above; the separators become commas.
  std::string cleaned;
  std::istringstream parts(definition);
  std::string part;
  while (std::getline(parts, part, ';')) {
    part = Trim(part);
    // What stood between two examples ("a", "b") is no definition.
    if (part.find_first_not_of(", ") == std::string::npos) continue;
    if (!cleaned.empty()) cleaned += ", ";
    cleaned += part;
  }
  sense.definition = StraightQuotes(cleaned);
  return sense;
}

bool ParseIndexLine(const std::string& line, std::string* lemma,
                    std::vector<uint32_t>* offsets) {
  // Header lines begin with a blank.
  if (line.empty() || line[0] == ' ') return false;
  std::istringstream in(line);
  std::string pos, synsets, pointers;
  unsigned long synsetCount = 0, pointerCount = 0;
  if (!(in >> *lemma >> pos >> synsets >> pointers) ||
      !ToNumber(synsets, 10, &synsetCount) ||
      !ToNumber(pointers, 10, &pointerCount))
    return false;
  // The pointer symbols and then the two sense counts are skipped to reach the synset offsets.
  std::string skip;
  for (unsigned long i = 0; i < pointerCount; ++i)
    if (!(in >> skip)) return false;
  if (!(in >> skip >> skip)) return false;  // sense_cnt, tagsense_cnt
  offsets->clear();
  for (unsigned long i = 0; i < synsetCount; ++i) {
    std::string o;
    unsigned long v = 0;
    if (!(in >> o) || !ToNumber(o, 10, &v)) return false;
    offsets->push_back(static_cast<uint32_t>(v));
  }
  return true;
}

bool LoadWordNet(const std::string& dir, WordNetData* out,
                 std::string* error) {
  out->lemmas.clear();
  out->irregular.clear();
  // Keys are lemmas as the index writes them, mapped to their position in out->lemmas; lowerSeen
  // runs parallel to out->lemmas.
  std::map<std::string, size_t> byLemma;  // lower-case, underscores
  std::vector<bool> lowerSeen;            // a synset lists the lower form

  for (int p = 0; p < kPartsOfSpeech; ++p) {
    std::vector<std::string> lines;
    if (!ReadLines(dir + "/data." + kFileSuffix[p], &lines, error))
      return false;
    std::unordered_map<uint32_t, SynsetLine> synsets;
    synsets.reserve(lines.size());
    for (const std::string& line : lines) {
      SynsetLine s;
      if (ParseDataLine(line, &s)) synsets.emplace(s.offset, std::move(s));
    }
    lines.clear();
    if (!ReadLines(dir + "/index." + kFileSuffix[p], &lines, error))
      return false;
    std::string lemma;
    std::vector<uint32_t> offsets;
    for (const std::string& line : lines) {
      if (!ParseIndexLine(line, &lemma, &offsets)) continue;
      auto [it, added] = byLemma.emplace(lemma, out->lemmas.size());
      if (added) {
        out->lemmas.emplace_back();
        lowerSeen.push_back(false);
      }
      Lemma& l = out->lemmas[it->second];
      for (uint32_t o : offsets) {
        auto s = synsets.find(o);
        if (s == synsets.end()) continue;
        // The word as the synset writes it, for its case; the synset's
        // other words are the sense's synonyms.
        Sense sense = ParseGloss(s->second.gloss);
        bool seen = false;
        for (const std::string& w : s->second.words) {
          // Each word other than the lemma becomes a synonym once, with blanks; the first word
          // that is the lemma gives the sense its case, and later ones are skipped.
          if (seen || Lower(w) != lemma) {
            std::string shown = Blanks(w);
            if (Lower(w) != lemma &&
                std::find(sense.synonyms.begin(), sense.synonyms.end(),
                          shown) == sense.synonyms.end())
              sense.synonyms.push_back(std::move(shown));
            continue;
          }
          seen = true;
          sense.lowerCase = w == lemma;
          if (w == lemma) lowerSeen[it->second] = true;
          // For now the case of the first synset that lists the lemma wins, for example "March".
          if (l.word.empty()) l.word = Blanks(w);
        }
        l.senses[p].push_back(std::move(sense));
      }
      // A lemma whose synsets are all missing keeps its index spelling.
      if (l.word.empty()) l.word = Blanks(lemma);
    }
  }
  // A synset listing the lemma in lower case makes the lower form the word: if one synset writes
  // "March" and another "march", the word is "march".
  for (auto& [lemma, index] : byLemma)
    if (lowerSeen[index]) out->lemmas[index].word = Blanks(lemma);

  std::vector<std::string> lines;
  if (!ReadLines(dir + "/cntlist.rev", &lines, error)) return false;
  // The lemma before '%' and the type digit after it choose the slot, and the last field is the
  // count; lemmas that were not loaded are skipped.
  for (const std::string& line : lines) {
    size_t percent = line.find('%');
    size_t last = line.rfind(' ');
    if (percent == std::string::npos || last == std::string::npos ||
        percent + 1 >= line.size())
      continue;
    auto it = byLemma.find(line.substr(0, percent));
    if (it == byLemma.end()) continue;
    long count = std::strtol(line.c_str() + last + 1, nullptr, 10);
    out->lemmas[it->second].tagCount[FromSenseKeyType(line[percent + 1])] +=
        count;
  }

  for (int p = 0; p < kPartsOfSpeech; ++p) {
    lines.clear();
    if (!ReadLines(dir + "/" + kFileSuffix[p] + ".exc", &lines, error))
      return false;
    for (const std::string& line : lines) {
      std::istringstream in(line);
      IrregularForm f;
      f.pos = static_cast<PartOfSpeech>(p);
      if (!(in >> f.form)) continue;
      std::string base;
      while (in >> base) f.bases.push_back(Blanks(base));
      f.form = Blanks(f.form);
      // Lines with a form but no base are dropped; a form may list several bases.
      if (!f.bases.empty()) out->irregular.push_back(std::move(f));
    }
  }

  // byLemma iterates in key order, so the lemmas end sorted by index spelling, and the positions
  // stored in byLemma no longer hold after this.
  std::vector<Lemma> sorted;
  sorted.reserve(out->lemmas.size());
  for (auto& [lemma, index] : byLemma)
    sorted.push_back(std::move(out->lemmas[index]));
  out->lemmas = std::move(sorted);
  return true;
}

}  // namespace lexora::wordnet
