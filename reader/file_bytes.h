// Reads a whole file into memory, for the tools that take a dictionary or
// a source file apart in one piece. Only regular files are read: a folder,
// a device, a pipe or a socket is refused at once, before anything is read
// from it, and no file is read beyond a bound given by what it can be.
#ifndef LEXORA_READER_FILE_BYTES_H_
#define LEXORA_READER_FILE_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace lexora {

// Reads the dictionary file at path into *bytes. On failure returns false
// with the reason in *error (the system's reason, "Is a directory" for a
// folder on every system, "not a regular file (a named pipe)" and the like,
// or "larger than any dictionary file can be" for a file past the size at
// which no byte of a dictionary is read any more); *bytes is then
// unspecified.
bool ReadWholeFile(const std::string& path, std::string* bytes,
                   std::string* error);

// What a text file may be: at most maxBytes in all, and no line (the bytes
// before a line feed, or before the end) longer than maxLineBytes.
struct TextLimits {
  uint64_t maxBytes;
  size_t maxLineBytes;
};

// Reads the text file at path into *bytes, as ReadWholeFile does, within
// limits. Reading stops at the first line longer than limits.maxLineBytes,
// as soon as that many bytes of it have been read, without reading the
// rest: the result is then true, *longLine the number of that line (from
// 1) and *bytes the lines before it. *longLine is 0 otherwise. A file over
// limits.maxBytes gives false, with a reason that says so.
bool ReadTextFile(const std::string& path, const TextLimits& limits,
                  std::string* bytes, size_t* longLine, std::string* error);

// The same, for a stream that is already open (standard input), which may
// be anything: it is read up to its end.
bool ReadTextStream(std::FILE* f, const TextLimits& limits, std::string* bytes,
                    size_t* longLine, std::string* error);

// Opens the file at path for reading in binary when it is a regular file,
// without waiting on it when it is anything else (a FIFO with no writer
// never blocks the open). Null with the reason in *error otherwise; *size
// is the file's size when it opens.
std::FILE* OpenRegularFile(const std::string& path, uint64_t* size,
                           std::string* error);

}  // namespace lexora

#endif  // LEXORA_READER_FILE_BYTES_H_
