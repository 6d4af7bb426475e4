// The suggestion data of a dictionary, made once when the dictionary is
// built and kept in a companion file beside it (PATH.suggest for the
// dictionary at PATH), so that a word that is not found gets its
// suggestions without the whole dictionary being read.
//
// What it holds: every word a suggestion may give (the head words and the
// inflected forms the texts use) with how common it is; the distinct forms
// those words fold to, sorted; an index of each form and its one-byte
// deletions, and an index of how each form sounds. The same bytes serve
// from memory when no companion file can be used, so that suggestions are
// the same either way.
//
// The companion file is never trusted: it is tied to its dictionary
// (reader/dictionary_tie.h: the dictionary's size and a checksum of its
// first bytes and of its last ones), the header carries its own checksum,
// and every offset, count and length read from it is checked against the
// file before it is used. Damage the checks cannot see (bytes of a word
// changed in place) gives other suggestions, never a read outside the
// file. The body is not checksummed as a whole: that would read all of it,
// which is what the file is there to spare.
#ifndef LEXORA_COMPONENT_SUGGEST_COMPANION_H_
#define LEXORA_COMPONENT_SUGGEST_COMPANION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reader/dictionary_tie.h"

namespace lexora {

class PositionalFile;

// The name of the companion file of the dictionary at path.
std::string SuggestionCompanionPath(const std::string& dictionaryPath);

// Hashes the suggestion data is keyed by. The deletion index holds each
// form's hash and the hash of each of its one-byte deletions.
uint64_t SuggestionKeyHash(std::string_view s);

// A word a suggestion may give.
struct SuggestionWord {
  std::string utf8;    // as it is shown
  std::string folded;  // as it is compared (FoldForSuggestion)
  float commonness = 0;  // log2 scale: the higher, the commoner
  uint8_t flags = 0;     // kSuggestionWord... bits
};
// A form the suffix rules reduce to a head word, not a head word itself.
constexpr uint8_t kSuggestionWordIsForm = 1;

// Forms longer than this once folded are indexed by themselves alone,
// without their deletions.
constexpr size_t kSuggestionMaxIndexedLength = 48;
// No word of the data is longer than this, in bytes.
constexpr size_t kSuggestionMaxWordBytes = 1024;

// The phonetic keys of a folded form (one, or two where gh may sound as
// f), as the phonetic index holds them.
std::vector<std::string> PhoneticKeysOf(std::string_view folded);

// Lays out the data for words (kept in their order; a word whose folded
// form is longer than kSuggestionMaxWordBytes is left out), tied to the
// dictionary of tie.
std::string BuildSuggestionData(const std::vector<SuggestionWord>& words,
                                const DictionaryTie& tie);

// Writes the header checksum of data (as BuildSuggestionData leaves it)
// again, for tests and the fuzz target that change the header on purpose,
// so that what lies behind the checksum is reached. Does nothing to data
// too short to hold a header.
void SealSuggestionDataHeader(std::string* data);

// Reads suggestion data, from memory or from a companion file, checking
// every read. Safe to use from several threads at once.
class SuggestionData {
 public:
  ~SuggestionData();

  // Data in memory, checked against tie when one is given. Null with the
  // reason in *why when the bytes are not suggestion data or belong to
  // another dictionary.
  static std::unique_ptr<SuggestionData> FromBytes(std::string bytes,
                                                   const DictionaryTie* tie,
                                                   std::string* why);
  // The companion file at path, for the dictionary of tie. Null with the
  // reason in *why when it is missing, unreadable, damaged, foreign or
  // stale.
  static std::unique_ptr<SuggestionData> FromFile(const std::string& path,
                                                  const DictionaryTie& tie,
                                                  std::string* why);

  uint32_t wordCount() const { return wordCount_; }
  uint32_t formCount() const { return formCount_; }
  // How many of the words are head words (the rest are inflected forms).
  uint32_t headWordCount() const { return headWordCount_; }

  struct Form {
    std::string folded;
    uint32_t firstWord = 0;  // in the form-word list
    uint32_t words = 0;
  };
  struct Word {
    std::string utf8;
    float commonness = 0;
    uint8_t flags = 0;
  };
  // Form number form (forms are sorted by their folded bytes). False when
  // it is out of range or its record is damaged (a form of more than 256
  // words counts as damaged).
  bool ReadForm(uint32_t form, Form* out) const;
  // The number of the word at place k of the form-word list.
  bool ReadFormWord(uint32_t k, uint32_t* word) const;
  bool ReadWord(uint32_t word, Word* out) const;

  // Adds to forms the forms whose own hash or one of whose one-byte
  // deletions hash to hash (and, rarely, others that share the bits of
  // hash the index keeps).
  void AddDeletionCandidates(uint64_t hash, std::vector<uint32_t>* forms) const;
  // Adds to forms the forms with the phonetic key of hash, at most limit.
  void AddPhoneticCandidates(uint64_t hash, size_t limit,
                             std::vector<uint32_t>* forms) const;
  // The first form whose folded bytes are not less than key.
  uint32_t LowerBound(std::string_view key) const;

 private:
  struct Index {
    uint64_t directory = 0;  // offset of (1 << bits) + 1 u32 entries
    uint64_t keys = 0;       // offset of count u64 keys
    uint64_t count = 0;
    int bits = 0;
  };

 public:
  // Where the bytes come from: memory or a file.
  class Source;

 private:
  SuggestionData() = default;
  static std::unique_ptr<SuggestionData> Open(std::unique_ptr<Source> source,
                                              const DictionaryTie* tie,
                                              std::string* why);
  void AddCandidates(const Index& index, uint64_t hash, size_t limit,
                     std::vector<uint32_t>* forms) const;
  bool ReadString(uint32_t offset, uint32_t length, std::string* out) const;

  std::unique_ptr<Source> source_;
  uint32_t wordCount_ = 0, formCount_ = 0, headWordCount_ = 0;
  int formBits_ = 1;
  uint64_t words_ = 0, forms_ = 0, formWords_ = 0, pool_ = 0, poolSize_ = 0;
  Index deletions_, phonetic_;
};

}  // namespace lexora

#endif  // LEXORA_COMPONENT_SUGGEST_COMPANION_H_
