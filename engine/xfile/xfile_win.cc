// Positional reads with ReadFile at an OVERLAPPED offset on a synchronous
// handle: each call names its own offset, so reads from several threads
// need no lock.
#include <windows.h>

#include <new>

#include "engine/xfile/body.h"

namespace lexora::xfile {
namespace {

class WinBody final : public FileBody {
 public:
  WinBody(HANDLE file, uint64_t base) : FileBody(base), file_(file) {}
  ~WinBody() override { CloseHandle(file_); }
  WinBody(const WinBody&) = delete;
  WinBody& operator=(const WinBody&) = delete;

 private:
  uint32_t ReadAt(unsigned char* dest, uint64_t at, uint32_t count) override {
    OVERLAPPED ov = {};
    ov.Offset = static_cast<DWORD>(at);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(file_, dest, count, &got, &ov)) return 0;
    return got;
  }

  bool FileSize(uint64_t* size) override {
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(file_, &bytes) || bytes.QuadPart < 0) return false;
    *size = static_cast<uint64_t>(bytes.QuadPart);
    return true;
  }

  const HANDLE file_;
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
  // A device or a pipe is no file to read a body from.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return nullptr;
  }
  std::unique_ptr<Body> body(new (std::nothrow) WinBody(file, base));
  if (!body) CloseHandle(file);
  return body;
}

}  // namespace lexora::xfile
