#include "writer/file_io.h"

#include <windows.h>

#include <io.h>
#include <stdio.h>

#include <system_error>

namespace lexora {
namespace {

std::string Reason(DWORD err) {
  return std::system_category().message(static_cast<int>(err));
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  // Closes now, for callers that must know whether closing worked.
  bool Close() {
    const bool closed = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

}  // namespace

// A device such as NUL or CON, or a named pipe, is written into; a folder
// is refused; anything else, links included, is replaced by a rename.
bool FindOutputTarget(const std::filesystem::path& path,
                      const std::string& shownPath, OutputTarget* target,
                      std::string* error) {
  target->file = path;
  target->truncate = false;
  Handle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr));
  if (!h.ok()) {
    // Missing, or not to be looked at: the rename decides, as it always
    // did.
    target->kind = GetLastError() == ERROR_FILE_NOT_FOUND
                       ? OutputTarget::Kind::kNewFile
                       : OutputTarget::Kind::kReplaceFile;
    return true;
  }
  if (GetFileType(h.get()) != FILE_TYPE_DISK) {
    target->kind = OutputTarget::Kind::kWriteInto;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = "cannot write " + shownPath + ": it is a folder";
    return false;
  }
  target->kind = OutputTarget::Kind::kReplaceFile;
  return true;
}

bool WriteIntoFile(const OutputTarget& target, const std::string& bytes,
                   const std::string& shownPath, std::string* error) {
  Handle h(CreateFileW(target.file.c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) {
    *error = "cannot open " + shownPath + " for writing: " +
             Reason(GetLastError());
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(
        bytes.size() - done < 0x10000000 ? bytes.size() - done : 0x10000000);
    DWORD wrote = 0;
    if (!WriteFile(h.get(), bytes.data() + done, chunk, &wrote, nullptr) ||
        wrote == 0) {
      *error = "cannot write " + shownPath + ": " + Reason(GetLastError());
      return false;
    }
    done += wrote;
  }
  if (!h.Close()) {
    *error = "cannot write " + shownPath + ": " + Reason(GetLastError());
    return false;
  }
  return true;
}

std::FILE* OpenFileForWriting(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"wb");
}

bool CopyPermissions(const std::filesystem::path&, std::FILE*) { return true; }

bool SyncFile(std::FILE* f) {
  return std::fflush(f) == 0 && _commit(_fileno(f)) == 0;
}

}  // namespace lexora
