// Defaults of the engine's table of virtual operations.
#include "engine/dict_engine.h"

// Gives each of the base's virtual operations a default: Compare judges a candidate by its mode,
// Reserved1 to Reserved4 answer -1, Reserved6 answers 0xFFFF, GetWordList gives a null handle and
// the rest answer 0.
CDictEngineBase::~CDictEngineBase() = default;

int CDictEngineBase::Compare(const char* word, int wordLen,
                             const char* candidate, int candidateLen,
                             int mode) {
  if (word == nullptr || candidate == nullptr) return 0;
  // Mode 0 accepts any non-null candidate, whatever the two lengths.
  if (mode == 0) return 1;
  if (mode != 1 && mode != 2) return 0;
  // Lengths are checked before any byte: in mode 2 "Cat" matches "cat" (three bytes each, equal
  // once folded), while "cat" never matches "cats".
  if (wordLen != candidateLen) return 0;
  for (int i = 0; i < wordLen; ++i) {
    unsigned char a = static_cast<unsigned char>(word[i]);
    unsigned char b = static_cast<unsigned char>(candidate[i]);
    if (mode == 2) {
      a = FoldAsciiCase(a);
      b = FoldAsciiCase(b);
    }
    if (a != b) return 0;
  }
  return 1;
}

int32_t CDictEngineBase::Reserved1(uint32_t) { return -1; }
int32_t CDictEngineBase::Reserved2(uint32_t) { return -1; }
int32_t CDictEngineBase::Reserved3() { return -1; }
int32_t CDictEngineBase::Reserved4(uint32_t, uint32_t) { return -1; }
uint16_t CDictEngineBase::Open(const char*) { return 0; }
uint16_t CDictEngineBase::Lookup(const char*, unsigned char*, int*, uint16_t) {
  return 0;
}
uint16_t CDictEngineBase::Reserved5(uint32_t, uint32_t, uint32_t, uint32_t) {
  return 0;
}
uint16_t CDictEngineBase::Close() { return 0; }
WordList** CDictEngineBase::GetWordList(const char*, char**) { return nullptr; }
int CDictEngineBase::NextWord(WordList**, char**) { return 0; }
int CDictEngineBase::PrevWord(WordList**, char**) { return 0; }
int CDictEngineBase::FreeWordList(uint32_t) { return 0; }
// Unlike the other uint16_t defaults, which answer 0, this one answers 0xFFFF.
uint16_t CDictEngineBase::Reserved6(uint32_t, uint32_t, uint32_t, uint32_t) {
  return 0xFFFF;
}
