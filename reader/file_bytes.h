// Reads a whole file into memory, for the tools that take a dictionary or
// a source file apart in one piece.
#ifndef LEXORA_READER_FILE_BYTES_H_
#define LEXORA_READER_FILE_BYTES_H_

#include <string>

namespace lexora {

// Reads the file at path into *bytes. A folder is refused, on every
// system, with the reason "Is a directory". On failure returns false with
// the system's reason in *error; *bytes is then unspecified.
bool ReadWholeFile(const std::string& path, std::string* bytes,
                   std::string* error);

}  // namespace lexora

#endif  // LEXORA_READER_FILE_BYTES_H_
