// The engine on a hostile file. Input: a length-prefixed word, then the
// bytes of the dictionary file. The dictionary object has a target of its
// own (dictionary_fuzz.cc) on the same inputs.
//
// The work per input is bounded: a handful of look-ups and list steps, each
// of which may scan a block of up to 128 KB, so that a run stays near a
// millisecond for a file of the largest blocks too.
#include <cstring>
#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "fuzz/fuzz_util.h"

namespace {

using lexora::fuzz::TakePiece;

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
    for (int i = 0; i < 8; ++i) {
      if (!engine.NextWord(list, &w)) break;
      if (w != nullptr && seen.size() < 4) seen.emplace_back(w);
    }
    for (int i = 0; i < 16; ++i) {
      if (!engine.PrevWord(list, &w)) break;
      if (w != nullptr) seen.emplace_back(w);
    }
    engine.FreeWordList(0);
  }
  // A word the list reached, which is a head word of the file.
  if (!seen.empty()) LookupAllFlags(engine, seen[seen.size() / 2]);
  // A list from the earliest word reached, stepping backwards past it.
  if (!seen.empty()) {
    list = engine.GetWordList(seen.back().c_str(), &current);
    char* w = nullptr;
    if (list != nullptr) {
      for (int i = 0; i < 4; ++i)
        if (!engine.PrevWord(list, &w)) break;
      for (int i = 0; i < 4; ++i)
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
  int size = 0;
  engine.Lookup(word.c_str(), nullptr, &size, 1);
  list = engine.GetWordList(word.c_str(), &current);
  if (list != nullptr) {
    for (int i = 0; i < 4; ++i)
      if (!engine.NextWord(list, &w)) break;
    for (int i = 0; i < 8; ++i)
      if (!engine.PrevWord(list, &w)) break;
  }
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

  return 0;
}
