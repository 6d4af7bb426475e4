// The dictionary a subcommand works on, and the one way every subcommand
// tells that it cannot open it.
#ifndef LEXORA_TOOLS_DICTIONARY_CHOICE_H_
#define LEXORA_TOOLS_DICTIONARY_CHOICE_H_

#include <string>

namespace lexora::tools {

struct DictionaryChoice {
  // The path as the user gave it (UTF-8), or the default's; for messages.
  std::string shown;
  // The path as the engine and the reader open it; empty when no path can
  // be named (the default, when lexora's own path is unknown).
  std::string enginePath;
};

// The dictionary named on the command line (UTF-8; empty when none was
// named), else the default one: LEXORA_DICT, else the installed one, else
// dmlex.dic next to lexora.
DictionaryChoice ChooseDictionary(const std::string& givenUtf8);

// Why the engine cannot open the dictionary, in the words lookup uses:
// "no such file", "it is a folder", "not a dictionary: ..."; "" when it
// opens.
std::string WhyNotOpened(const DictionaryChoice& dict);

// Tells "lexora COMMAND: cannot open dictionary 'PATH': REASON" on
// standard error and returns the exit status of a dictionary that cannot
// be opened (2).
int CannotOpenDictionary(const char* command, const DictionaryChoice& dict,
                         const std::string& reason);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_DICTIONARY_CHOICE_H_
