// Positional reads with ReadFile at an OVERLAPPED offset on a synchronous
// handle: each call names its own offset, so reads from several threads
// need no lock.
#include <windows.h>

#include <new>

#include "engine/xfile/body.h"

namespace lexora::xfile {
namespace {

class WinBody final : public Body {
 public:
  WinBody(HANDLE file, uint64_t base) : file_(file), base_(base) {}
  ~WinBody() override { CloseHandle(file_); }
  WinBody(const WinBody&) = delete;
  WinBody& operator=(const WinBody&) = delete;

  uint32_t Read(void* dest, uint32_t offset, uint32_t count) override {
    auto* out = static_cast<unsigned char*>(dest);
    uint32_t done = 0;
    while (done < count) {
      const uint64_t at = base_ + offset + done;
      OVERLAPPED ov = {};
      ov.Offset = static_cast<DWORD>(at);
      ov.OffsetHigh = static_cast<DWORD>(at >> 32);
      DWORD got = 0;
      if (!ReadFile(file_, out + done, count - done, &got, &ov)) break;
      if (got == 0) break;  // end of file
      done += got;
    }
    return done;
  }

  uint64_t Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_, &size) || size.QuadPart < 0) return 0;
    const uint64_t bytes = static_cast<uint64_t>(size.QuadPart);
    return bytes > base_ ? bytes - base_ : 0;
  }

 private:
  const HANDLE file_;
  const uint64_t base_;
};

}  // namespace

std::unique_ptr<Body> OpenPositionalBody(const char* path, uint64_t base) {
  // Others may go on reading, writing, renaming or deleting the file while
  // it is open here; reads then come up short or fail.
  HANDLE file = CreateFileA(path, GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE |
                                FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::unique_ptr<Body> body(new (std::nothrow) WinBody(file, base));
  if (!body) CloseHandle(file);
  return body;
}

}  // namespace lexora::xfile
