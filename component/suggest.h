// "Did you mean": the stored head words a person most likely meant by a
// word that is not in the dictionary.
//
// Words are compared folded: A-Z lower-cased and Latin letters with
// accents reduced to their base letter (café and cafe fold alike, so do
// naïve and naive, Straße and strasse). An edit is one character
// inserted, deleted or replaced, or two neighbours swapped. Candidates are
// found through an index of every folded head word and its one-character
// deletions, so a query never walks the whole word list. It finds every
// head word within one edit, and those within two edits that it can reach
// by dropping up to two characters from the word typed and at most one
// from the head word. The best come
// first: fewer edits, then the likelier word, then alphabetical order.
// How likely a word is weighs how common it is, which the dictionary tells
// itself (how often the word is used in all its texts, and how many senses
// its entry lists), with how likely the slip is that would turn it into
// the word typed (a letter left out or two neighbours swapped over a
// wrong or an extra letter, which is one of many). A word typed in lower
// case counts a head word with a capital one edit further away.
#ifndef LEXORA_TOOLS_SUGGEST_H_
#define LEXORA_TOOLS_SUGGEST_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexora::tools {

// A word (UTF-8) folded for comparison: A-Z to a-z, accented Latin
// letters to their base letters (æ to ae, ß to ss), every other character
// kept as it is.
std::string FoldForSuggestion(std::string_view utf8);

// The edit distance of a and b, where swapping two neighbouring
// characters counts as one edit (optimal string alignment), counted over
// bytes; stops counting at limit + 1.
int EditDistance(std::string_view a, std::string_view b, int limit);

// How many senses an entry lists (bytes of the entry text with its
// control bytes, and its extended text): its sense groups and numbered
// senses, and one more for a pronunciation.
int SensesOf(std::string_view entryText, std::string_view extendedText);

class SuggestionIndex {
 public:
  struct HeadWord {
    std::string utf8;  // as stored, converted to UTF-8
    // How common the word is, on a log2 scale: the higher, the commoner.
    double commonness = 0;
  };

  // Builds the index over head words; several head words may fold alike
  // (Bush and bush) and each is kept. Words over kMaxIndexedLength bytes
  // once folded are found only by their own folded form.
  explicit SuggestionIndex(std::vector<HeadWord> words);

  // Up to count head words (UTF-8) for word, best first; none when no
  // head word lies within two edits.
  std::vector<std::string> Suggest(std::string_view word, size_t count) const;

  size_t size() const { return words_.size(); }

  static constexpr size_t kMaxIndexedLength = 48;
  static constexpr int kMaxEdits = 2;

 private:
  // A distinct folded form and the head words that fold to it:
  // formWords_[begin] to formWords_[end - 1].
  struct Form {
    std::string folded;
    uint32_t begin = 0;
    uint32_t end = 0;
  };

  void AddCandidates(uint64_t hash, std::vector<uint32_t>* forms) const;

  std::vector<HeadWord> words_;
  std::vector<Form> forms_;
  std::vector<uint32_t> formWords_;
  // Each folded form and each of its one-byte deletions, as the high bits
  // of its hash over the form's number in the low formBits_ bits; sorted.
  std::vector<uint64_t> keys_;
  int formBits_ = 1;
};

// Reads every head word of the dictionary file at path, with the
// commonness of its entry, for a SuggestionIndex; the head words are
// converted from the ANSI code page as the look-up's texts are. False,
// with the reason in *error, when the file cannot be read or is damaged.
bool ReadHeadWordsForSuggestions(const std::string& path,
                                 std::vector<SuggestionIndex::HeadWord>* out,
                                 std::string* error);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_SUGGEST_H_
