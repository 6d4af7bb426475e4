// Writes the word lists of the benchmark suite (bench/words/) from the
// default dictionary, WordNet's lists of irregular forms and the index of
// the dictd copy of WordNet that sdcv serves. The lists are kept in the
// repository; this program is how they were made.
//
//   make_word_lists DMLEX.DIC WORDNET_DIR DICTD_INDEX OUTDIR
//
// Every list holds ASCII words only, one a line, in a fixed random order:
//   stored.txt     head words as stored
//   case.txt       stored head words in another case ("About", "ABOUT"),
//                  where that form is not itself stored
//   inflected.txt  forms that are not stored, even but for case, and that
//                  the component's suffix rules reduce to a stored word
//   irregular.txt  WordNet's irregular forms that are stored head words
//   miss.txt       one-letter changes of stored words that are neither
//                  stored nor reduced to a stored word by the rules
//   crowded.txt    every head word of the key with the most head words
//   batch.txt      10,000 head words that the dictd copy holds as well
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "component/dictionary.h"
#include "format/format.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "reader/dict_reader.h"

namespace {

std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
  return s;
}

bool IsPlainAscii(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7F) return false;
  return true;
}

bool IsLowerAlpha(const std::string& s) {
  for (char c : s)
    if (c < 'a' || c > 'z') return false;
  return !s.empty();
}

// Whether the component finds word with flag 2: stored but for case, or
// reduced by the suffix rules to a form that is.
bool FoundByComponent(CDictionary& d, const std::string& word) {
  const std::u16string wide = lexora::platform::Utf8ToWide(word);
  BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                             static_cast<unsigned int>(wide.size()));
  const bool found = b != nullptr && d.Lookup(b, 2) == S_OK;
  SysFreeString(b);
  return found;
}

bool WriteList(const std::string& path, const std::vector<std::string>& words) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& w : words) out << w << '\n';
  std::printf("%-40s %zu words\n", path.c_str(), words.size());
  return static_cast<bool>(out);
}

// Up to n of the candidates, in the order given.
std::vector<std::string> Take(std::vector<std::string> v, size_t n) {
  if (v.size() > n) v.resize(n);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: make_word_lists DMLEX.DIC WORDNET_DIR DICTD_INDEX OUTDIR\n");
    return 2;
  }
  const std::string dictPath = argv[1], wordnet = argv[2], dictdIndex = argv[3],
                    out = argv[4];
  lexora::DictContents contents;
  std::string error;
  if (!lexora::ReadDictionaryFile(dictPath, &contents, &error)) {
    std::fprintf(stderr, "make_word_lists: %s\n", error.c_str());
    return 2;
  }
  CDictionary dictionary;
  {
    const std::u16string wide = lexora::platform::Utf8ToWide(dictPath);
    BSTR path = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                                  static_cast<unsigned int>(wide.size()));
    if (dictionary.Open(path) != S_OK) {
      std::fprintf(stderr, "make_word_lists: cannot open %s\n", argv[1]);
      return 2;
    }
    SysFreeString(path);
  }

  std::set<std::string> stored, storedFolded;
  std::vector<std::string> ascii;
  std::map<std::string, std::vector<std::string>> byKey;
  for (const lexora::WriterEntry& e : contents.entries) {
    stored.insert(e.headWord);
    storedFolded.insert(Folded(e.headWord));
    const WordKey k = MakeWordKey(e.headWord.data(), e.headWord.size());
    byKey[std::string(reinterpret_cast<const char*>(k.c), 4)].push_back(e.headWord);
    if (IsPlainAscii(e.headWord)) ascii.push_back(e.headWord);
  }
  std::mt19937 random(20240611);
  std::shuffle(ascii.begin(), ascii.end(), random);

  // Stored words and case variants.
  std::vector<std::string> caseVariants;
  for (const std::string& w : ascii) {
    std::string v = w;
    if (caseVariants.size() % 2 == 0) {
      v[0] = static_cast<char>(v[0] >= 'a' && v[0] <= 'z' ? v[0] - 32
                               : v[0] >= 'A' && v[0] <= 'Z' ? v[0] + 32 : v[0]);
    } else {
      for (char& c : v)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    if (v != w && stored.count(v) == 0) caseVariants.push_back(v);
    if (caseVariants.size() == 2000) break;
  }

  // Inflected forms, one for each base word tried.
  std::vector<std::string> inflected;
  for (const std::string& w : ascii) {
    if (inflected.size() == 2000) break;
    if (w.size() < 3 || !IsLowerAlpha(w)) continue;
    const char last = w.back();
    const std::string stem = w.substr(0, w.size() - 1);
    std::vector<std::string> forms = {w + "s", w + "ed", w + "ing", w + "er",
                                      w + "est", w + "ness", w + "ish"};
    if (last == 'e') forms.insert(forms.end(), {w + "d", stem + "ing", w + "r"});
    if (last == 'y') forms.insert(forms.end(), {stem + "ies", stem + "ied"});
    if (last == 's' || last == 'x' || last == 'z' || last == 'h')
      forms.push_back(w + "es");
    if (std::string("bdglmnpt").find(last) != std::string::npos)
      forms.insert(forms.end(), {w + last + "ing", w + last + "ed"});
    std::shuffle(forms.begin(), forms.end(), random);
    for (const std::string& f : forms) {
      if (storedFolded.count(Folded(f)) != 0) continue;
      if (!FoundByComponent(dictionary, f)) continue;
      inflected.push_back(f);
      break;
    }
  }

  // WordNet's irregular forms that are stored head words.
  std::vector<std::string> irregular;
  for (const char* part : {"noun", "verb", "adj", "adv"}) {
    std::ifstream exc(wordnet + "/" + part + ".exc");
    std::string line;
    while (std::getline(exc, line)) {
      std::string form = line.substr(0, line.find(' '));
      std::replace(form.begin(), form.end(), '_', ' ');
      if (IsPlainAscii(form) && stored.count(form) != 0) irregular.push_back(form);
    }
  }
  std::sort(irregular.begin(), irregular.end());
  irregular.erase(std::unique(irregular.begin(), irregular.end()), irregular.end());
  std::shuffle(irregular.begin(), irregular.end(), random);

  // Misses: one letter changed.
  std::vector<std::string> misses;
  for (const std::string& w : ascii) {
    if (misses.size() == 2000) break;
    if (w.size() < 4 || !IsLowerAlpha(w)) continue;
    std::string m = w;
    const size_t at = 1 + random() % (w.size() - 1);
    m[at] = static_cast<char>('a' + (m[at] - 'a' + 1 + random() % 25) % 26);
    if (storedFolded.count(Folded(m)) != 0 || FoundByComponent(dictionary, m))
      continue;
    misses.push_back(m);
  }

  // The most crowded key.
  const std::vector<std::string>* crowdedAll = nullptr;
  for (const auto& [key, words] : byKey)
    if (crowdedAll == nullptr || words.size() > crowdedAll->size()) crowdedAll = &words;
  std::vector<std::string> crowded;
  for (const std::string& w : *crowdedAll)
    if (IsPlainAscii(w)) crowded.push_back(w);
  std::shuffle(crowded.begin(), crowded.end(), random);

  // The batch: words the dictd copy holds too (its index is lower case).
  std::set<std::string> dictd;
  {
    std::ifstream index(dictdIndex);
    std::string line;
    while (std::getline(index, line)) dictd.insert(line.substr(0, line.find('\t')));
  }
  std::vector<std::string> batch;
  for (const std::string& w : ascii) {
    if (batch.size() == 10000) break;
    if (dictd.count(Folded(w)) != 0) batch.push_back(w);
  }

  bool ok = WriteList(out + "/stored.txt", Take(ascii, 2000)) &&
            WriteList(out + "/case.txt", caseVariants) &&
            WriteList(out + "/inflected.txt", inflected) &&
            WriteList(out + "/irregular.txt", Take(irregular, 2000)) &&
            WriteList(out + "/miss.txt", misses) &&
            WriteList(out + "/crowded.txt", crowded) &&
            WriteList(out + "/batch.txt", batch);
  return ok ? 0 : 2;
}
