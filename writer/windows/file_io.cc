// rand_s is declared only where this is defined before the C library's
// headers are first included.
#define _CRT_RAND_S
#include "writer/file_io.h"

#include <stdlib.h>

#include <windows.h>

#include <cstring>
#include <cwchar>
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

// The temporary file is created with CREATE_NEW under an unforeseeable
// name, shared with no one, and marked for deletion at once: should the
// process end before Commit, the system deletes it when it closes the
// handle. Commit takes the mark away and renames the file through the same
// handle.
struct TemporaryFile::State {
  HANDLE h = INVALID_HANDLE_VALUE;
  std::filesystem::path target;
};

namespace {

bool MarkForDeletion(HANDLE h, bool remove) {
  FILE_DISPOSITION_INFO info = {};
  info.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &info,
                                    sizeof info) != 0;
}

// 64 bits no one can foresee, from the system's random source.
unsigned long long RandomBits() {
  unsigned int low = 0, high = 0;
  if (rand_s(&low) != 0 || rand_s(&high) != 0) {
    // No random source: CREATE_NEW still never opens what is there.
    static unsigned long long counter = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<unsigned long long>(now.QuadPart) ^
           (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
           (++counter * 0x9E3779B97F4A7C15ull);
  }
  return (static_cast<unsigned long long>(high) << 32) | low;
}

}  // namespace

TemporaryFile::TemporaryFile() : state_(new State) {}

// Every temporary file has a name here.
void TemporaryFile::AllowUnnamedFiles(bool) {}

TemporaryFile::~TemporaryFile() {
  // Still marked for deletion unless committed: closing removes it.
  if (state_->h != INVALID_HANDLE_VALUE) CloseHandle(state_->h);
  delete state_;
}

bool TemporaryFile::Create(const std::filesystem::path& target, bool,
                           std::string* reason) {
  State& s = *state_;
  s.target = target;
  DWORD err = ERROR_FILE_EXISTS;
  for (int tries = 0; tries < 100 && err == ERROR_FILE_EXISTS; ++tries) {
    wchar_t digits[17];
    swprintf(digits, 17, L"%016llx", RandomBits());
    std::filesystem::path temp = target;
    temp += L".tmp-";
    temp += digits;
    s.h = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    err = s.h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  }
  if (s.h == INVALID_HANDLE_VALUE) {
    *reason = Reason(err);
    return false;
  }
  if (!MarkForDeletion(s.h, true)) {
    *reason = Reason(GetLastError());
    return false;
  }
  return true;
}

bool TemporaryFile::Write(const std::string& bytes, std::string* reason) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(
        bytes.size() - done < 0x10000000 ? bytes.size() - done : 0x10000000);
    DWORD wrote = 0;
    if (!WriteFile(state_->h, bytes.data() + done, chunk, &wrote, nullptr) ||
        wrote == 0) {
      *reason = Reason(GetLastError());
      return false;
    }
    done += wrote;
  }
  if (!FlushFileBuffers(state_->h)) {
    *reason = Reason(GetLastError());
    return false;
  }
  return true;
}

bool TemporaryFile::Commit(std::string* reason) {
  State& s = *state_;
  const std::wstring to = std::filesystem::absolute(s.target).wstring();
  std::string rename(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t),
                     '\0');
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(rename.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, to.c_str(), info->FileNameLength);
  if (!MarkForDeletion(s.h, false) ||
      !SetFileInformationByHandle(s.h, FileRenameInfo, info,
                                  static_cast<DWORD>(rename.size()))) {
    *reason = Reason(GetLastError());
    MarkForDeletion(s.h, true);
    return false;
  }
  return true;
}

}  // namespace lexora
