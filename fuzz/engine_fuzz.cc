// The engine and the dictionary object on a hostile file. Input: a
// length-prefixed word, then the bytes of the dictionary file.
#include <cstring>
#include <string>
#include <vector>

#include "component/dictionary.h"
#include "engine/dict_engine.h"
#include "fuzz/fuzz_util.h"
#include "platform/bstr.h"

namespace {

using lexora::fuzz::TakePiece;

// The bytes taken as UTF-16 units, low byte first.
lexora::UniqueBstr AsUtf16(const std::string& s) {
  std::vector<OLECHAR> units(s.size() / 2);
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<OLECHAR>(static_cast<unsigned char>(s[2 * i]) |
                                    static_cast<unsigned char>(s[2 * i + 1])
                                        << 8);
  return lexora::UniqueBstr(SysAllocStringLen(
      units.data(), static_cast<unsigned int>(units.size())));
}

// Every byte widened to one UTF-16 unit.
lexora::UniqueBstr Widen(const std::string& s) {
  std::vector<OLECHAR> units(s.begin(), s.end());
  for (size_t i = 0; i < s.size(); ++i)
    units[i] = static_cast<OLECHAR>(static_cast<unsigned char>(s[i]));
  return lexora::UniqueBstr(SysAllocStringLen(
      units.data(), static_cast<unsigned int>(units.size())));
}

void LookupAllFlags(CDictEngine& engine, const std::string& word) {
  for (uint16_t flag = 0; flag < 4; ++flag) {
    int size = 0;
    if (engine.Lookup(word.c_str(), nullptr, &size, flag) != DICT_OK) continue;
    LEXORA_FUZZ_REQUIRE(size >= 0 && size <= (1 << 20),
                        "size call reports a sensible size");
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    int filled = size;
    // The file does not change between the calls: the fill call succeeds
    // with the size reported.
    LEXORA_FUZZ_REQUIRE(
        engine.Lookup(word.c_str(), buffer.data(), &filled, flag) == DICT_OK &&
            filled == size,
        "the fill call gives what the size call reported");
  }
}

void DriveEngine(const std::string& path, const std::string& word) {
  CDictEngine engine;
  if (engine.Open(path.c_str()) != DICT_OK) {
    // A failed open leaves an engine that refuses politely.
    LookupAllFlags(engine, word);
    engine.Close();
    return;
  }
  LookupAllFlags(engine, word);

  std::vector<std::string> seen;
  char* current = nullptr;
  WordList** list = engine.GetWordList(word.c_str(), &current);
  if (list != nullptr) {
    if (current != nullptr) seen.emplace_back(current);
    char* w = nullptr;
    for (int i = 0; i < 24; ++i) {
      if (!engine.NextWord(list, &w)) break;
      if (w != nullptr && seen.size() < 8) seen.emplace_back(w);
    }
    for (int i = 0; i < 48; ++i) {
      if (!engine.PrevWord(list, &w)) break;
      if (w != nullptr && seen.size() < 12) seen.emplace_back(w);
    }
    engine.FreeWordList(0);
  }
  for (const std::string& s : seen) LookupAllFlags(engine, s);
  // A list from the first word of the file, stepping backwards past it.
  if (!seen.empty()) {
    list = engine.GetWordList(seen.back().c_str(), &current);
    char* w = nullptr;
    if (list != nullptr) {
      for (int i = 0; i < 8; ++i)
        if (!engine.PrevWord(list, &w)) break;
      for (int i = 0; i < 8; ++i)
        if (!engine.NextWord(list, &w)) break;
    }
  }
  engine.Close();
  // Using the engine after it closed is refused.
  LookupAllFlags(engine, word);
  engine.FreeWordList(0);
}

// One engine across two files: the list and the tables of the first must
// not reach into the second, a cut copy that may fail to open.
void DriveReopen(const std::string& path, const std::string& cutPath,
                 const std::string& word) {
  CDictEngine engine;
  if (engine.Open(path.c_str()) != DICT_OK) return;
  char* current = nullptr;
  WordList** list = engine.GetWordList(word.c_str(), &current);
  engine.Open(cutPath.c_str());
  char* w = nullptr;
  if (list != nullptr) {
    LEXORA_FUZZ_REQUIRE(engine.NextWord(list, &w) == 0,
                        "a list does not outlive its file");
    LEXORA_FUZZ_REQUIRE(engine.PrevWord(list, &w) == 0,
                        "a list does not outlive its file");
  }
  LookupAllFlags(engine, word);
  list = engine.GetWordList(word.c_str(), &current);
  if (list != nullptr) {
    for (int i = 0; i < 8; ++i)
      if (!engine.NextWord(list, &w)) break;
    for (int i = 0; i < 16; ++i)
      if (!engine.PrevWord(list, &w)) break;
  }
}

void DriveDictionary(const std::string& path, const std::string& word,
                     const std::vector<std::string>& more) {
  CDictionary dictionary;
  lexora::UniqueBstr bpath = Widen(path);
  if (dictionary.Open(bpath.get()) != S_OK) return;
  auto lookupBstr = [&](BSTR bword) {
    for (LONG flag = 0; flag < 4; ++flag) {
      if (dictionary.Lookup(bword, flag) != S_OK) continue;
      lexora::UniqueBstr title, explain, phonetic;
      dictionary.GetTitle(title.put());
      dictionary.GetExplain(explain.put());
      dictionary.GetPhonetic(phonetic.put());
      const unsigned char* records = dictionary.LastResult();
      int32_t length = dictionary.LastResultLength();
      LEXORA_FUZZ_REQUIRE(length >= 0, "result length");
      volatile unsigned sum = 0;
      for (int32_t i = 0; i < length; ++i) sum = sum + records[i];
    }
  };
  auto lookup = [&](const std::string& w) {
    lexora::UniqueBstr bword = Widen(w);
    lookupBstr(bword.get());
  };
  lookup(word);
  {
    lexora::UniqueBstr wide = AsUtf16(word);
    lookupBstr(wide.get());
  }
  // Words at the length where the object stops looking them up.
  if (!word.empty()) {
    for (size_t n : {510u, 511u}) {
      std::string longWord;
      while (longWord.size() < n) longWord += word;
      longWord.resize(n);
      lookup(longWord);
    }
  }
  for (const std::string& w : more) lookup(w);
  dictionary.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string word = TakePiece(data, size, 255);
  const std::string file(reinterpret_cast<const char*>(data), size);
  if (!lexora::fuzz::WriteScratch(file)) return 0;
  const std::string& path = lexora::fuzz::ScratchPath();

  DriveEngine(path, word);
  {
    // The file cut where the input's last byte says.
    const size_t cut =
        file.empty() ? 0
                     : file.size() * static_cast<unsigned char>(file.back()) / 256;
    const std::string cutPath = path + ".cut";
    std::FILE* f = std::fopen(cutPath.c_str(), "wb");
    if (f != nullptr) {
      std::fwrite(file.data(), 1, cut, f);
      std::fclose(f);
      DriveReopen(path, cutPath, word);
      std::remove(cutPath.c_str());
    }
  }

  // The dictionary object: the word, and the head words the engine lists
  // around it (these reach real entries of the file).
  std::vector<std::string> more;
  {
    CDictEngine engine;
    if (engine.Open(path.c_str()) == DICT_OK) {
      char* current = nullptr;
      WordList** list = engine.GetWordList(word.c_str(), &current);
      if (list != nullptr) {
        if (current != nullptr) more.emplace_back(current);
        char* w = nullptr;
        for (int i = 0; i < 4 && engine.NextWord(list, &w); ++i)
          if (w != nullptr) more.emplace_back(w);
      }
      engine.Close();
    }
  }
  // Inflected forms of a listed word send the object through its
  // inflection rules.
  if (!more.empty()) {
    const std::string base = more.front();
    for (const char* suffix : {"s", "es", "ed", "ing", "ies", "er", "est"})
      more.push_back(base + suffix);
  }
  DriveDictionary(path, word, more);
  return 0;
}
