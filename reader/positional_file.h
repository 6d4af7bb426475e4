// A regular file read at given offsets, for readers that take a few small
// pieces of a large file rather than the whole of it. Safe to read from
// several threads at once. One implementation per platform.
#ifndef LEXORA_READER_POSITIONAL_FILE_H_
#define LEXORA_READER_POSITIONAL_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lexora {

class PositionalFile {
 public:
  virtual ~PositionalFile() = default;

  // Opens the regular file at path (a folder, a pipe or a device is
  // refused at once, as OpenRegularFile refuses them). Null with the
  // reason in *error.
  static std::unique_ptr<PositionalFile> Open(const std::string& path,
                                              std::string* error);

  // The file's size when it was opened.
  virtual uint64_t size() const = 0;

  // Reads n bytes from offset into out. False when they lie outside the
  // size the file had when it was opened or cannot all be read (the file
  // was cut since); out is then unspecified.
  virtual bool ReadAt(uint64_t offset, size_t n, void* out) const = 0;
};

}  // namespace lexora

#endif  // LEXORA_READER_POSITIONAL_FILE_H_
