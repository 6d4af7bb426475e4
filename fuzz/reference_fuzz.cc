// The engine against the reference engine (its straightforward paths,
// frozen) on a hostile file: the same calls, in the same order, must give
// the same codes, sizes, bytes and word lists. Input: a length-prefixed
// script of calls, up to four length-prefixed words, then the bytes of the
// dictionary file. Head words the lists hand out join the words, so the
// calls reach the file's own entries.
#include <cstring>
#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "fuzz/fuzz_util.h"
#include "tests/reference/reference_engine.h"

namespace {

using lexora::fuzz::TakePiece;

struct Run {
  CDictEngine fast;
  CReferenceEngine reference;
  WordList** fastList = nullptr;
  WordList** referenceList = nullptr;
};

void Same(bool same, const char* what) { LEXORA_FUZZ_REQUIRE(same, what); }

void Lookup(Run& r, const std::string& word, uint16_t flag, int capacityChange) {
  int a = -7, b = -7;
  const uint16_t ca = r.fast.Lookup(word.c_str(), nullptr, &a, flag);
  const uint16_t cb = r.reference.Lookup(word.c_str(), nullptr, &b, flag);
  Same(ca == cb && a == b, "size calls answer alike");
  if (ca != DICT_OK || a <= 0 || a > (1 << 16)) return;
  std::vector<unsigned char> fa(static_cast<size_t>(a) + 16, 0xA5);
  std::vector<unsigned char> fb(fa);
  int na = a + capacityChange, nb = a + capacityChange;
  const uint16_t fca = r.fast.Lookup(word.c_str(), fa.data(), &na, flag);
  const uint16_t fcb = r.reference.Lookup(word.c_str(), fb.data(), &nb, flag);
  Same(fca == fcb && na == nb && fa == fb, "fill calls answer alike");
}

void Step(Run& r, std::vector<std::string>* words, int kind) {
  char* a = nullptr;
  char* b = nullptr;
  int sa = 0, sb = 0;
  if (kind == 0) {
    sa = r.fast.NextWord(r.fastList, &a);
    sb = r.reference.NextWord(r.referenceList, &b);
  } else {
    sa = r.fast.PrevWord(r.fastList, &a);
    sb = r.reference.PrevWord(r.referenceList, &b);
  }
  Same(sa == sb, "list steps answer alike");
  if (sa) {
    Same(a != nullptr && b != nullptr && std::strcmp(a, b) == 0,
         "list steps hand out the same head word");
    if (words->size() < 32) words->emplace_back(a);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script = TakePiece(data, size, 64);
  std::vector<std::string> words;
  for (int i = 0; i < 4; ++i) {
    std::string w = TakePiece(data, size, 40);
    words.push_back(w.c_str());  // up to a NUL, as a C string is
  }
  if (!lexora::fuzz::WriteScratch(
          std::string(reinterpret_cast<const char*>(data), size)))
    return 0;

  Run r;
  const std::string& path = lexora::fuzz::ScratchPath();
  Same(r.fast.Open(path.c_str()) == r.reference.Open(path.c_str()),
       "opens answer alike");
  // Every call kind at least once, then the script's.
  std::string calls("\x00\x01\x02\x03\x04\x05\x06", 7);
  calls += script;
  for (unsigned char c : calls) {
    const std::string& word = words[(c >> 3) % words.size()];
    const uint16_t flag = static_cast<uint16_t>((c >> 5) % 5);
    switch (c % 8) {
      case 0:
      case 1:
        Lookup(r, word, flag, 0);
        break;
      case 2:  // the existence check of a shorter form, then the word
        if (!word.empty()) Lookup(r, word.substr(0, word.size() - 1), 2, 0);
        Lookup(r, word, flag, 0);
        break;
      case 3:  // fill calls with less room, and more
        Lookup(r, word, flag, -1);
        Lookup(r, word, flag, 3);
        break;
      case 4: {
        char* a = nullptr;
        char* b = nullptr;
        r.fastList = r.fast.GetWordList(word.c_str(), &a);
        r.referenceList = r.reference.GetWordList(word.c_str(), &b);
        Same((r.fastList == nullptr) == (r.referenceList == nullptr),
             "lists are built alike");
        if (r.fastList != nullptr) {
          Same(a != nullptr && b != nullptr && std::strcmp(a, b) == 0,
               "lists start at the same head word");
          if (words.size() < 32) words.emplace_back(a);
        }
        break;
      }
      case 5:
      case 6:
        if (r.fastList != nullptr) Step(r, &words, c % 8 - 5);
        break;
      case 7:
        Same(r.fast.FreeWordList(0) == r.reference.FreeWordList(0),
             "lists are freed alike");
        r.fastList = r.referenceList = nullptr;
        break;
    }
  }
  return 0;
}
