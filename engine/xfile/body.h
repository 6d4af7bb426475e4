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
  // The number of bytes from logical offset 0 to the end, as of now.
  virtual uint64_t Size() = 0;
};

// A body read straight from its open file. The loop that gathers a whole
// request from partial reads, and the size less the base, are the same on
// every operating system; each one gives the two primitives below.
class FileBody : public Body {
 public:
  explicit FileBody(uint64_t base) : base_(base) {}

  uint32_t Read(void* dest, uint32_t offset, uint32_t count) final;
  uint64_t Size() final;

 protected:
  // One positional read of up to count bytes at file offset at; how many
  // bytes came, 0 at the end of the file or on an error.
  virtual uint32_t ReadAt(unsigned char* dest, uint64_t at,
                          uint32_t count) = 0;
  // The file's size in bytes; false when it cannot be learnt.
  virtual bool FileSize(uint64_t* size) = 0;

 private:
  const uint64_t base_;
};

// Opens path and keeps it open; every Read is one positional read of the
// file (no shared file position, no lock), so a file that shrinks or fails
// while open gives short or failed reads, never a crash. Returns null when
// the file cannot be opened. One implementation per operating system.
std::unique_ptr<Body> OpenPositionalBody(const char* path, uint64_t base);

// Serves the body of file from a private copy read now, when it holds at
// most limit bytes; the file is kept open as well. A larger body, or one
// whose copy cannot be allocated, goes on being read from the file.
std::unique_ptr<Body> CopyBody(std::unique_ptr<Body> file, uint64_t limit);

// The largest body the library copies: far beyond any real dictionary, so
// that a huge file named by mistake costs neither the time to read it nor
// the memory to hold it.
constexpr uint64_t kMaxBodyCopy = 64u << 20;

}  // namespace lexora::xfile

#endif  // LEXORA_ENGINE_XFILE_BODY_H_
