// Why a dictionary file cannot be opened, told in words: the engine
// answers only that it cannot, and the tool finds out why on its own.
#ifndef LEXORA_TOOLS_OPEN_FAILURE_H_
#define LEXORA_TOOLS_OPEN_FAILURE_H_

#include <string>

namespace lexora::tools {

// Looks at the file at path (as the engine takes a path) the way the
// engine's open does and says what stops it: "no such file", "permission
// denied", "it is a folder", "it is not a regular file ...", or "not a
// dictionary: " and the check of the header or the index tables it fails.
// Returns "" when nothing is found (the file changed since, or memory ran
// out).
std::string WhyDictionaryCannotBeOpened(const std::string& path);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_OPEN_FAILURE_H_
