// Inside the file-access library: a dictionary body that can be read by
// logical offset, and the ways of opening one.
#ifndef LEXORA_ENGINE_XFILE_BODY_H_
#define LEXORA_ENGINE_XFILE_BODY_H_

#include <cstdint>
#include <memory>

namespace lexora::xfile {

// Logical offset x of a body is byte (base + x) of its file. Read may be
// called from several threads at once.
class Body {
 public:
  virtual ~Body() = default;
  // Copies up to count bytes from logical offset into dest and returns
  // how many were delivered: fewer when the file ends sooner, 0 when
  // offset is at or past the end or the file cannot be read.
  virtual uint32_t Read(void* dest, uint32_t offset, uint32_t count) = 0;
};

// Opens path and keeps it open; every Read is one positional read of the
// file (no shared file position, no lock), so a file that shrinks or fails
// while open gives short or failed reads, never a crash. Returns null when
// the file cannot be opened. One implementation per operating system.
std::unique_ptr<Body> OpenPositionalBody(const char* path, uint64_t base);

// Reads the whole body into a private copy at open time and serves reads
// from it; the file is kept open as well. Returns null when the file cannot
// be opened or the copy cannot be allocated.
std::unique_ptr<Body> LoadMemoryBody(const char* path, uint64_t base);

}  // namespace lexora::xfile

#endif  // LEXORA_ENGINE_XFILE_BODY_H_
