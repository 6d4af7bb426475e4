// lexora lookup over several dictionaries (-d given more than once, or a
// list in LEXORA_DICT), and with --all.
#ifndef LEXORA_TOOLS_LOOKUP_SEVERAL_H_
#define LEXORA_TOOLS_LOOKUP_SEVERAL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/colour.h"
#include "tools/lexicon_set.h"

namespace lexora::tools {

struct SeveralLookupOptions {
  int32_t flag = 0;
  bool json = false;
  bool all = false;  // every dictionary's answer
  int width = 0;     // the terminal's columns; 0: lines are not broken
};

// Answers words as lexora lookup does, each from the set of dictionaries
// (tools/lexicon_set.h). Readable output is lookup's view, an answer under
// "From PATH:", the dictionary it is from, and a guess naming the
// dictionary of its nearest head word; --all shows the answer of every
// dictionary that answers the word, each under its own. JSON lines get a
// "dictionary" key after the others: the path of the dictionary the
// answer is from, "" for none; with --all, one line for every dictionary
// that answers (one for the set when none does).
class SeveralLookup {
 public:
  SeveralLookup(const SeveralLookupOptions& options, const Palette& palette)
      : options_(options), palette_(palette) {}

  // Opens the dictionaries at paths (UTF-8), in order; an empty list is
  // the default dictionary that cannot be named. Returns -1 when all are
  // open; else the exit status (2), after "lexora lookup: cannot open
  // dictionary ..." on standard error.
  int Open(const std::vector<std::string>& paths);

  // Looks word up (or, when lookUp is false, takes it for a word no
  // dictionary holds) and writes its answer to standard output. True when
  // the word is answered: its own entry, but for case, or a form of it;
  // false when it is only guessed or not found.
  bool Answer(const std::string& word, bool lookUp);

 private:
  SeveralLookupOptions options_;
  const Palette& palette_;
  LexiconSet set_;
};

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_LOOKUP_SEVERAL_H_
