// The file operations of WriteFileAtomically that differ between
// platforms. One implementation per platform, chosen by CMake.
#ifndef LEXORA_WRITER_FILE_IO_H_
#define LEXORA_WRITER_FILE_IO_H_

#include <cstdio>
#include <filesystem>
#include <string>

namespace lexora {

// Where and how a write to a path named by the user goes.
struct OutputTarget {
  enum class Kind {
    kNewFile,      // nothing there yet: a temporary file, then a rename
    kReplaceFile,  // a regular file: the same, keeping its permissions
    kWriteInto,    // a device, a pipe, another process's open file:
                   // opened and written as it is, never replaced
  };
  Kind kind = Kind::kNewFile;
  // The file itself, with symbolic links followed, so that a rename
  // replaces the file a link points at and leaves the link in place.
  std::filesystem::path file;
  // kWriteInto only: the file is regular (reached through a link to a
  // process's open file) and is cut to nothing before it is written.
  bool truncate = false;
};

// Decides how to write to path. False, with the reason (naming shownPath)
// in *error, when path names a folder, a link that leads nowhere reachable, or something
// that cannot be looked at.
bool FindOutputTarget(const std::filesystem::path& path,
                      const std::string& shownPath, OutputTarget* target,
                      std::string* error);

// Writes all of bytes into the existing file of a kWriteInto target, with
// no temporary file. False, with the reason (naming shownPath) in *error,
// when it cannot be opened or a write fails, e.g. on a full device.
bool WriteIntoFile(const OutputTarget& target, const std::string& bytes,
                   const std::string& shownPath, std::string* error);

// Creates (or truncates) the file for binary writing; null on failure.
// The name reaches the system unchanged: UTF-8 bytes on Linux, UTF-16 on
// Windows.
std::FILE* OpenFileForWriting(const std::filesystem::path& path);

// Gives the new file f the permissions (and, where the system allows, the
// owner) of the existing file like, before f replaces it. False when the
// permissions cannot be set. Does nothing where files carry no such
// permissions.
bool CopyPermissions(const std::filesystem::path& like, std::FILE* f);

// Flushes f's buffers and asks the system to put them on the disk, so that
// a crash of the machine cannot leave a renamed file whose bytes never
// arrived. False when either fails.
bool SyncFile(std::FILE* f);

}  // namespace lexora

#endif  // LEXORA_WRITER_FILE_IO_H_
