// lexora lookup over several dictionaries (-d given more than once, or a
// list in LEXORA_DICT), and with --all.
#ifndef LEXORA_TOOLS_LOOKUP_SEVERAL_H_
#define LEXORA_TOOLS_LOOKUP_SEVERAL_H_

#include <cstdint>
#include <string>
#include <vector>

namespace lexora::tools {

struct SeveralLookupOptions {
  std::vector<std::string> dicts;  // UTF-8, in order of precedence
  int32_t flag = 0;
  bool json = false;
  bool all = false;                // every dictionary's answer
  std::vector<std::string> words;  // none: read from standard input
};

// Looks the words up as lexora lookup does, answering each from the set
// of dictionaries (tools/lexicon_set.h). Readable output puts an answer
// under "From PATH:", the dictionary it is from; --all shows the answer
// of every dictionary that answers the word, each under its own. JSON lines get a "dictionary" key after the others: the path
// of the dictionary the answer is from, "" for none; with --all, one line
// for every dictionary that answers (one for the set when none does).
// Exit status: 0 every word answered (its own entry, but for case, or a
// form of it), 1 some only guessed or not found, 2 a dictionary that
// cannot be opened or standard input that cannot be read.
int LookUpInSeveral(const SeveralLookupOptions& options);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_LOOKUP_SEVERAL_H_
