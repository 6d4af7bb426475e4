// Files on Windows: ReadFile at an OVERLAPPED offset on a synchronous
// handle names its own offset, so reads from several threads need no
// lock.
#include <windows.h>

#include <new>

#include "engine/xfile/os_file.h"

namespace lexora::xfile {
namespace {

class WinFile final : public OsFile {
 public:
  explicit WinFile(HANDLE file) : file_(file) {}
  ~WinFile() override { CloseHandle(file_); }
  WinFile(const WinFile&) = delete;
  WinFile& operator=(const WinFile&) = delete;

  uint32_t ReadAt(unsigned char* dest, uint64_t offset,
                  uint32_t count) override {
    OVERLAPPED ov = {};
    ov.Offset = static_cast<DWORD>(offset);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(file_, dest, count, &got, &ov)) return 0;
    return got;
  }

  bool Identity(FileIdentity* id) override {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file_, &info)) return false;
    id->device = info.dwVolumeSerialNumber;
    id->inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
                info.nFileIndexLow;
    id->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) |
               info.nFileSizeLow;
    id->modified = static_cast<int64_t>(
        (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime);
    return true;
  }

 private:
  const HANDLE file_;
};

}  // namespace

void* ReserveCacheMemory(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
}

bool CommitCacheMemory(void* at, size_t bytes) {
  return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

// Large pages on Windows need a privilege a host seldom has: small ones.
void AdviseLargePages(void*, size_t) {}

void ReleaseCacheMemory(void* base, size_t) {
  if (base != nullptr) VirtualFree(base, 0, MEM_RELEASE);
}

std::unique_ptr<OsFile> OpenOsFile(const char* path) {
  // Others may go on reading, writing, renaming or deleting the file while
  // it is open here; this handle keeps reading the file it opened.
  HANDLE file = CreateFileA(path, GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE |
                                FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // Only a file on a disk holds a body: not a device, a pipe or a folder.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::unique_ptr<OsFile> opened(new (std::nothrow) WinFile(file));
  if (!opened) CloseHandle(file);
  return opened;
}

}  // namespace lexora::xfile
