/*
 * Makes a dictionary's suggestion data in memory, then writes it to the companion path derived
 * from the dictionary's path.
 */
#include "tools/suggest_write.h"

#include "component/suggest_companion.h"
#include "writer/dict_writer.h"

namespace lexora::tools {

bool WriteSuggestionCompanion(const std::string& path,
                              const WordFrequencies* frequencies,
                              std::string* error) {
  std::string data;
  // On failure nothing is written; *error keeps the reason MakeSuggestionData gave.
  if (!MakeSuggestionData(path, frequencies, &data, error)) return false;
  return WriteFileAtomically(SuggestionCompanionPath(path), data, error);
}

}  // namespace lexora::tools
