// Writing a dictionary's suggestion data beside it, in its companion file
// (component/suggest_companion.h), as lexora build and the default
// dictionary's build do.
#ifndef LEXORA_TOOLS_SUGGEST_WRITE_H_
#define LEXORA_TOOLS_SUGGEST_WRITE_H_

#include <string>

#include "component/suggest.h"

namespace lexora::tools {

// Writes the companion file of the dictionary at path (through a temporary
// file and a rename, so a run stopped half-way leaves what was there).
// False with the reason in *error.
bool WriteSuggestionCompanion(const std::string& path,
                              const WordFrequencies* frequencies,
                              std::string* error);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_SUGGEST_WRITE_H_
