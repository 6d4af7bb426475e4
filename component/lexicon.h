// A dictionary as the front-ends use it, in UTF-8: the dictionary object
// (look-ups with its inflection fallback and its texts), the engine's word
// list, and the did-you-mean index over its head words. The command-line
// tool, the DICT server and the C library all stand on it, so that each
// answers a word as the others do.
//
// A lexicon is used by one thread at a time.
#ifndef LEXORA_COMPONENT_LEXICON_H_
#define LEXORA_COMPONENT_LEXICON_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "component/dictionary.h"

namespace lexora {

namespace tools {
class SuggestionIndex;
}  // namespace tools

// How the title of an answer was reached. The values are those of the C
// library's match kinds.
enum class MatchKind {
  kNone = 0,       // nothing answers the word
  kExact = 1,      // the word's own entry
  kCase = 2,       // the entry of the word but for the case of A-Z
  kInflected = 3,  // the entry of a form the suffix rules reduced it to
  kNearest = 4,    // only the head word nearest to it: a guess
};

// "exact", "case", "inflected", "nearest" or "none".
const char* MatchKindName(MatchKind kind);

// Whether the answer is the word's own entry, or that of the word but for
// case or of a form the suffix rules reduced it to: an answer rather than
// a guess or a miss.
inline bool IsAnswer(MatchKind kind) {
  return kind == MatchKind::kExact || kind == MatchKind::kCase ||
         kind == MatchKind::kInflected;
}

// What a host reads after one look-up, as UTF-8, and how it was reached.
// The texts are those the dictionary object holds after the look-up: after
// one that found nothing, those of the last one that found something.
struct LexiconAnswer {
  bool found = false;
  MatchKind match = MatchKind::kNone;
  std::string title, phonetic, explain, extended;
  // For a guess or a miss, when asked for: the head words it may mean.
  std::vector<std::string> suggestions;
};

class Lexicon {
 public:
  enum class OpenStatus { kOpened, kFailed, kNoMemory };
  // The outcome of a step of the word list.
  enum class Step {
    kOk,          // *headWord is the next head word
    kEnd,         // at the dictionary's end (or beginning): the list stays
    kNoList,      // no list: none was started, or the last step lost it
    kDamaged,     // the block the step reached cannot be listed: no list
    kUnreadable,  // the file can no longer be read: no list
  };

  Lexicon();
  Lexicon(const Lexicon&) = delete;
  Lexicon& operator=(const Lexicon&) = delete;
  ~Lexicon();

  // Opens the dictionary file at path (UTF-8), closing what was open.
  // kFailed and kNoMemory set *why to the reason in words ("no such file",
  // "not a dictionary: ..."); it may be empty when none is known.
  OpenStatus Open(const std::string& path, std::string* why);
  void Close();
  bool IsOpen() const { return open_; }

  // Looks word (UTF-8; invalid bytes read as U+FFFD) up under the
  // comparison flag. For a guess or a miss, up to suggestionCount
  // suggestions are added (the first such look-up reads every head word
  // of the file; a file that cannot be read whole gives none).
  LexiconAnswer LookUp(std::string_view word, int32_t flag,
                       size_t suggestionCount = 0);
  // The answer to a word that is not looked up (one too long to be a
  // word): not found, with the texts the object holds.
  LexiconAnswer Unasked();

  // Reads the did-you-mean data now, rather than at the first look-up or
  // suggestion that needs it: from the dictionary's companion file
  // (PATH.suggest, component/suggest_companion.h) when there is one that
  // belongs to it, else made from the dictionary's head words. False, with
  // the reason in *error, when neither can be read (tried once for each
  // open).
  bool PrepareSuggestions(std::string* error);

  // Called with one line (no line end) when a companion file is there but
  // cannot be used (damaged, stale, foreign, unreadable) and the data is
  // made from the dictionary instead. Kept across opens; none by default.
  using SuggestionsNote = std::function<void(const std::string&)>;
  void SetSuggestionsNote(SuggestionsNote note) { note_ = std::move(note); }

  // Uses index (made for the open file, and never changed) for the
  // did-you-mean data of this open, so that lexicons on one file share one
  // copy; null has the lexicon read its own. The data read by
  // PrepareSuggestions, for others to share: null before, or when none
  // could be read.
  void UseSuggestions(std::shared_ptr<const tools::SuggestionIndex> index);
  std::shared_ptr<const tools::SuggestionIndex> SharedSuggestions() const {
    return suggestions_;
  }

  // Up to count head words (UTF-8) that word most likely misspells, best
  // first, into *out. False, with the reason in *error, when the file's
  // head words cannot be read.
  bool Suggest(std::string_view word, size_t count,
               std::vector<std::string>* out, std::string* error);

  // The word list: Browse starts it at the head word that answers word
  // (kOk) or finds none (kEnd, and no list is left; so for a word with a
  // NUL, which no head word holds), or stops at an index record that names
  // no block that can be read (kUnreadable); Next and Previous step it. *headWord is set on kOk only.
  Step Browse(std::string_view word, std::string* headWord);
  Step Next(std::string* headWord);
  Step Previous(std::string* headWord);

  // The code page of the dictionary's texts: 0 (the default) for the
  // process's ANSI code page, else one for this lexicon alone. False, with
  // nothing changed, for one the conversions do not support.
  bool SetCodePage(unsigned int codePage);
  // The code page in force, never 0.
  unsigned int CodePage() const { return dictionary_.CodePage(); }
  // The code page our writer recorded in the open file, 0 for none.
  unsigned int RecordedCodePage() const {
    return dictionary_.RecordedCodePage();
  }

 private:
  Step StepList(bool backwards, std::string* headWord);

  CDictionary dictionary_;
  bool open_ = false;
  std::string enginePath_;  // the open file's path, as the reader opens it
  WordList** list_ = nullptr;
  bool suggestionsTried_ = false;
  std::string suggestionsError_;
  std::shared_ptr<const tools::SuggestionIndex> suggestions_;
  SuggestionsNote note_;
};

}  // namespace lexora

#endif  // LEXORA_COMPONENT_LEXICON_H_
