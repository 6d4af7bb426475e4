// The file operations of WriteFileAtomically that differ between
// platforms. One implementation per platform, chosen by CMake.
#ifndef LEXORA_WRITER_FILE_IO_H_
#define LEXORA_WRITER_FILE_IO_H_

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
// that cannot be looked at; and, where there are links, when a link on the
// way was planted by another user in a sticky folder anyone may write to
// (it belongs neither to the caller nor to the folder's owner), or when
// the system itself refuses to follow the links.
bool FindOutputTarget(const std::filesystem::path& path,
                      const std::string& shownPath, OutputTarget* target,
                      std::string* error);

// Writes all of bytes into the existing file of a kWriteInto target, with
// no temporary file. False, with the reason (naming shownPath) in *error,
// when it cannot be opened or a write fails, e.g. on a full device.
bool WriteIntoFile(const OutputTarget& target, const std::string& bytes,
                   const std::string& shownPath, std::string* error);

// The file a write through a temporary file fills before it takes the
// place of its target. It is made in the target's folder under a name no
// one can foresee, never through a link nor over anything already there.
// Where the system allows, it has no name until Commit, so a run stopped in
// any way leaves nothing behind; where it has a name, a run stopped by a
// signal removes it, and a later write beside the same target removes
// those that a killed run left.
class TemporaryFile {
 public:
  TemporaryFile();
  ~TemporaryFile();  // removes the file unless Commit succeeded
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file beside target. With keepPermissions, and where target
  // is the caller's own, it gets target's permissions (and, where the
  // system allows, its group); a target of another user's is replaced by a
  // file of the caller's with the permissions of any new file. The new file
  // always belongs to the caller. False with the system's reason in
  // *reason.
  bool Create(const std::filesystem::path& target, bool keepPermissions,
              std::string* reason);
  // Writes all of bytes and asks the system to put them on the disk, so
  // that a crash of the machine cannot leave a renamed file whose bytes
  // never arrived. False with the reason in *reason.
  bool Write(const std::string& bytes, std::string* reason);
  // Puts the file in target's place, replacing what is there. False with
  // the reason in *reason; the file is then removed.
  bool Commit(std::string* reason);

  // Whether Create may make an unnamed file where the system offers one
  // (the default); the tests of the named way turn it off.
  static void AllowUnnamedFiles(bool allow);

 private:
  struct State;  // one per platform
  State* state_;
};

}  // namespace lexora

#endif  // LEXORA_WRITER_FILE_IO_H_
