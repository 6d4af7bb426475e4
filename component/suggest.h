// "Did you mean": the words a person most likely meant by a word that is
// not in the dictionary: its head words, and the inflected forms of them
// that its texts use (happened for happenned: the suffix rules reduce
// happened to happen).
//
// Words are compared folded: A-Z lower-cased and Latin letters with
// accents reduced to their base letter (café and cafe fold alike, so do
// naïve and naive, Straße and strasse). An edit is one character
// inserted, deleted or replaced, or two neighbours swapped. Candidates are
// found through an index of every folded word and its one-character
// deletions, so a query never walks the whole word list: every word within
// one edit, and those within two edits that it can reach by dropping up to
// two characters from the word typed and at most one from the word; and
// through an index of how each word sounds (a key of its consonants), which
// finds a word spelt as it sounds however many edits away (nite: night).
//
// The best come first. Each candidate is weighed by how likely the slips
// are that would turn it into the word typed, and by how common it is.
// Slips that happen in one way only (a letter left out, two neighbours
// swapped), a doubled letter typed single or a single one doubled, a key
// next to the right one on the keyboard and one vowel for another count
// less than other changes; a word that sounds as typed counts as about one
// slip however it is spelt. How common a word is, the dictionary tells
// itself (how often the word is used in all its texts, and how many senses
// its entry lists), with a word-frequency list where one was given when
// the suggestion data was made; past a point (the few hundred commonest
// words, which people type right most often) being commoner still counts
// for nothing more, but to put the commoner first among words as near. A
// word typed in lower case counts a word with a capital one slip further
// away.
//
// The data behind it is made once per dictionary (component/
// suggest_companion.h): kept in a companion file beside the dictionary by
// lexora build, or, where there is none that fits, made from the
// dictionary when a word first needs it. Suggestions are the same either
// way.
#ifndef LEXORA_TOOLS_SUGGEST_H_
#define LEXORA_TOOLS_SUGGEST_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexora {
class SuggestionData;
struct DictionaryTie;
}  // namespace lexora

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
    // An inflected form of a head word rather than a head word.
    bool form = false;
  };

  // Builds the index over head words (and forms, flagged); several may
  // fold alike (Bush and bush) and each is kept. Words over
  // kMaxIndexedLength bytes once folded are found only by their own
  // folded form.
  explicit SuggestionIndex(std::vector<HeadWord> words);
  ~SuggestionIndex();

  // Over suggestion data made already (from a companion file, or laid out
  // in memory by MakeSuggestionData).
  static std::unique_ptr<SuggestionIndex> Over(
      std::unique_ptr<const SuggestionData> data);

  // The index for the dictionary file at path: from its companion file
  // when there is one that belongs to it, else made from the dictionary.
  // Null when neither can be read. *note is set to one line (no line end)
  // when a companion file is there but cannot be used (damaged, stale,
  // foreign, unreadable), else to "".
  static std::unique_ptr<SuggestionIndex> ForDictionary(const std::string& path,
                                                        std::string* note);
  // The two halves of ForDictionary: the index from the companion file
  // alone (null when there is none, or, with *note set, when it cannot be
  // used), and the index made from the dictionary (null, with the reason
  // in *error, when it cannot be read).
  static std::unique_ptr<SuggestionIndex> FromCompanion(const std::string& path,
                                                        std::string* note);
  static std::unique_ptr<SuggestionIndex> FromDictionary(
      const std::string& path, std::string* error);

  // Up to count words (UTF-8) for word, best first: head words and the
  // inflected forms the data holds, within two edits or sounding as word
  // is spelt; none when there is no such word.
  std::vector<std::string> Suggest(std::string_view word, size_t count) const;

  // The head words whose folded form is key (or, with prefix, begins with
  // key), in the order of their folded forms, at most limit.
  std::vector<std::string> Matching(std::string_view key, bool prefix,
                                    size_t limit) const;

  // How many words it holds (head words and inflected forms).
  size_t size() const;
  // How many of them are head words.
  size_t headWords() const;

  static constexpr size_t kMaxIndexedLength = 48;
  static constexpr int kMaxEdits = 2;

 private:
  std::unique_ptr<const SuggestionData> data_;

};

// Reads every head word of the dictionary file at path, with the
// commonness of its entry, for a SuggestionIndex; the head words are
// converted from the ANSI code page as the look-up's texts are. False,
// with the reason in *error, when the file cannot be read or is damaged.
bool ReadHeadWordsForSuggestions(const std::string& path,
                                 std::vector<SuggestionIndex::HeadWord>* out,
                                 std::string* error);

// How often words are used, from a word-frequency list: a word and its
// count a line, separated by blanks, a tab or a comma ("the 23135851162");
// a line of a word alone counts as many as the lines after it (a list
// ranked by use); lines starting with '#', empty ones and ones whose count
// is not a number (a heading) are skipped. Words are folded.
using WordFrequencies = std::vector<std::pair<std::string, double>>;
bool ReadWordFrequencies(const std::string& path, WordFrequencies* out,
                         std::string* error);

// The suggestion data of the dictionary file at path: its head words and
// the inflected forms its texts use (and frequencies names, when given),
// with how common each is. False with the reason in *error.
bool MakeSuggestionData(const std::string& path,
                        const WordFrequencies* frequencies, std::string* data,
                        std::string* error);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_SUGGEST_H_
