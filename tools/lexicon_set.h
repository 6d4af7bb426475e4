// Several dictionaries asked as one, in the order given: a word is
// answered by the first dictionary that holds it exactly, else by the
// first that holds it but for case, else by the first that holds a form
// the suffix rules reduce it to, and only then by a guess (the first
// dictionary's nearest head word that has one). Suggestions are merged,
// the best of each dictionary first.
//
// It stands on the lexicon alone, so that the C library and the server
// can take it up as it is.
#ifndef LEXORA_TOOLS_LEXICON_SET_H_
#define LEXORA_TOOLS_LEXICON_SET_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component/lexicon.h"

namespace lexora::tools {

// One dictionary's answer, and which dictionary gave it.
struct SetAnswer {
  LexiconAnswer answer;
  // The dictionary the answer is from (its index in the set), or -1 for a
  // word no dictionary answers or guesses.
  long dictionary = -1;
};

class LexiconSet {
 public:
  // Opens the dictionaries at paths (UTF-8), in order. False, with the
  // path that failed in *failed and the reason in *why, when one cannot be
  // opened; nothing is then open.
  bool Open(const std::vector<std::string>& paths, std::string* failed,
            std::string* why);

  size_t size() const { return members_.size(); }

  // What each dictionary's lexicon says of a companion file it cannot use
  // (Lexicon::SetSuggestionsNote); set before Open.
  void SetSuggestionsNote(Lexicon::SuggestionsNote note) {
    note_ = std::move(note);
  }
  const std::string& path(size_t i) const { return members_[i]->path; }

  // The set's answer to word under flag, with up to suggestionCount
  // merged suggestions for a guess or a miss. After a miss, the texts are
  // those of the set's last answer, as one dictionary's would be.
  SetAnswer LookUp(std::string_view word, int32_t flag,
                   size_t suggestionCount);

  // The answer to a word that is not looked up (one too long to be a
  // word): not found, with the texts of the set's last answer.
  SetAnswer Unasked() const;

  // Every dictionary's answer to word, in order (for --all). Suggestions
  // are not made.
  std::vector<SetAnswer> LookUpEach(std::string_view word, int32_t flag);

  // Up to count head words word most likely misspells, merged from every
  // dictionary: the first suggestion of each, in order, then the second
  // of each, and so on, a word given once whatever the case of its A-Z.
  // False, with the reason in
  // *error, when a dictionary's head words cannot be read.
  bool Suggest(std::string_view word, size_t count,
               std::vector<std::string>* out, std::string* error);

  // Reads every dictionary's head words for suggestions now, rather than
  // at the first word that needs them. False, with the path in *failed
  // and the reason in *error, for a dictionary whose head words cannot be
  // read.
  bool PrepareSuggestions(std::string* failed, std::string* error);

  // The rank of a kind of answer: lower is better (exact, case,
  // inflected, nearest, none).
  static int Rank(MatchKind kind);

 private:
  struct Member {
    std::string path;
    Lexicon lexicon;
  };
  std::vector<std::unique_ptr<Member>> members_;
  LexiconAnswer last_;  // the texts of the last answer given
  Lexicon::SuggestionsNote note_;
};

// The dictionaries a subcommand uses when none is named: LEXORA_DICT as a
// list of paths separated by ':' (';' where paths hold ':', on Windows),
// empty parts left out, when it holds more than one; else the one
// DefaultDictionaryPath names (an empty list when it names none). The
// library takes the first of the same list (FindDefaultDictionaries).
std::vector<std::string> DefaultDictionaryPaths();

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_LEXICON_SET_H_
