// The dictionary object on a hostile file, driven as a host drives it.
// Input: as fuzz_engine's, a length-prefixed word, then the bytes of the
// dictionary file.
//
// One look-up of the object may make a dozen of the engine (the forms its
// inflection rules try), each scanning a block of up to 128 KB: the number
// of look-ups per input is bounded, and smaller for a large file.
#include <string>
#include <vector>

#include "component/dictionary.h"
#include "engine/dict_engine.h"
#include "fuzz/fuzz_util.h"
#include "platform/bstr.h"

namespace {

using lexora::fuzz::TakePiece;

// Above this a file is large: its blocks may be too.
constexpr size_t kLargeFile = 16 << 10;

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

// The head word the engine's list holds for word and the one after it:
// words that reach real entries of the file.
std::vector<std::string> ListedWords(const std::string& path,
                                     const std::string& word) {
  std::vector<std::string> words;
  CDictEngine engine;
  if (engine.Open(path.c_str()) != DICT_OK) return words;
  char* current = nullptr;
  WordList** list = engine.GetWordList(word.c_str(), &current);
  if (list == nullptr) return words;
  if (current != nullptr) words.emplace_back(current);
  char* next = nullptr;
  if (engine.NextWord(list, &next) && next != nullptr) words.emplace_back(next);
  return words;
}

class Host {
 public:
  explicit Host(CDictionary* d) : d_(d) {}

  // Looks the word up with flag and reads what a host reads.
  void Lookup(BSTR word, LONG flag) {
    if (d_->Lookup(word, flag) != S_OK) return;
    lexora::UniqueBstr title, explain, phonetic;
    d_->GetTitle(title.put());
    d_->GetExplain(explain.put());
    d_->GetPhonetic(phonetic.put());
    const unsigned char* records = d_->LastResult();
    const int32_t length = d_->LastResultLength();
    LEXORA_FUZZ_REQUIRE(length >= 0, "result length");
    volatile unsigned sum = 0;
    for (int32_t i = 0; i < length; ++i) sum = sum + records[i];
  }
  void Lookup(const std::string& word, LONG flag) {
    lexora::UniqueBstr b = Widen(word);
    Lookup(b.get(), flag);
  }

 private:
  CDictionary* d_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string word = TakePiece(data, size, 255);
  const std::string file(reinterpret_cast<const char*>(data), size);
  if (!lexora::fuzz::WriteScratch(file)) return 0;
  const std::string& path = lexora::fuzz::ScratchPath();
  const bool large = file.size() > kLargeFile;
  // The flag of the look-ups made once: the word's length chooses it.
  const LONG flag = static_cast<LONG>(word.size() % 4);

  std::vector<std::string> more = ListedWords(path, word);
  // An inflected form of a listed word sends the object through its
  // inflection rules; the word's length chooses the ending.
  static const char* const kEndings[] = {"s", "es", "ed", "ing", "ies", "er", "est"};
  if (!more.empty())
    more.push_back(more.front() + kEndings[word.size() % 7]);
  if (large && more.size() > 1) more.resize(1);

  CDictionary dictionary;
  lexora::UniqueBstr bpath = Widen(path);
  if (dictionary.Open(bpath.get()) != S_OK) return 0;
  Host host(&dictionary);
  if (large) {
    host.Lookup(word, flag);
  } else {
    for (LONG f = 0; f < 4; ++f) host.Lookup(word, f);
    lexora::UniqueBstr wide = AsUtf16(word);
    host.Lookup(wide.get(), flag);
    // Words at the length where the object stops looking them up.
    if (!word.empty()) {
      for (size_t n : {510u, 511u}) {
        std::string longWord;
        while (longWord.size() < n) longWord += word;
        longWord.resize(n);
        host.Lookup(longWord, flag);
      }
    }
  }
  for (size_t i = 0; i < more.size(); ++i)
    host.Lookup(more[i], static_cast<LONG>((flag + i) % 4));
  dictionary.Close();
  // After Close every look-up is refused.
  host.Lookup(word, flag);
  return 0;
}
