#include "writer/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace lexora {
namespace {

namespace fs = std::filesystem;

// More links than this in a row are taken for a loop, as the system does.
constexpr int kMaxLinks = 40;

std::string Reason(int err) { return std::strerror(err); }

fs::path FolderOf(const fs::path& p) {
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// True for a folder under /proc. Its links stand for a process's open files
// ("/dev/stdout" leads there); what they point at may be a pipe or a file
// that has no name any more, so only the system can follow them.
bool InProcessFiles(const fs::path& folder) {
  auto it = folder.begin();
  return it != folder.end() && *it == "/" && ++it != folder.end() &&
         *it == "proc";
}

}  // namespace

bool FindOutputTarget(const fs::path& path, const std::string& shownPath,
                      OutputTarget* target, std::string* error) {
  const std::string& shown = shownPath;
  fs::path p = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    const bool followed = links > 0;
    std::error_code ec;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) {
      const int err = errno;
      if (err != ENOENT) {
        *error = "cannot reach " + shown + ": " + Reason(err);
        return false;
      }
      if (p.filename().empty()) {
        *error = "cannot write " + shown + ": it names no file";
        return false;
      }
      if (!fs::is_directory(FolderOf(p), ec)) {
        *error = followed ? shown + " is a link to " + p.string() +
                                ", whose folder does not exist"
                          : "the folder of " + shown + " does not exist";
        return false;
      }
      target->kind = OutputTarget::Kind::kNewFile;
      target->file = p;
      return true;
    }
    if (S_ISDIR(st.st_mode)) {
      *error = "cannot write " + shown + ": it is a folder";
      return false;
    }
    if (S_ISREG(st.st_mode)) {
      target->kind = OutputTarget::Kind::kReplaceFile;
      target->file = p;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target->kind = OutputTarget::Kind::kWriteInto;
      target->file = p;
      target->truncate = false;
      return true;
    }
    // A link is read relative to the real folder it lies in.
    const fs::path folder = fs::canonical(FolderOf(p), ec);
    if (ec) {
      *error = "cannot reach " + shown + ": " + ec.message();
      return false;
    }
    if (InProcessFiles(folder)) {
      struct stat to;
      if (stat(p.c_str(), &to) != 0) {
        *error = "cannot reach " + shown + ": " + Reason(errno);
        return false;
      }
      if (S_ISDIR(to.st_mode)) {
        *error = "cannot write " + shown + ": it is a folder";
        return false;
      }
      target->kind = OutputTarget::Kind::kWriteInto;
      target->file = p;
      target->truncate = S_ISREG(to.st_mode);
      return true;
    }
    const fs::path text = fs::read_symlink(p, ec);
    if (ec) {
      *error = "cannot read the link " + p.string() + ": " + ec.message();
      return false;
    }
    p = text.is_absolute() ? text : folder / text;
  }
  *error = "cannot reach " + shown + ": " + Reason(ELOOP);
  return false;
}

bool WriteIntoFile(const OutputTarget& target, const std::string& bytes,
                   const std::string& shownPath, std::string* error) {
  const int fd =
      open(target.file.c_str(),
           O_WRONLY | O_NOCTTY | O_CLOEXEC | (target.truncate ? O_TRUNC : 0));
  if (fd < 0) {
    *error = "cannot open " + shownPath + " for writing: " + Reason(errno);
    return false;
  }
  int err = 0;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) {
    *error = "cannot write " + shownPath + ": " + Reason(err);
    return false;
  }
  return true;
}

std::FILE* OpenFileForWriting(const fs::path& path) {
  return std::fopen(path.c_str(), "wb");
}

bool CopyPermissions(const fs::path& like, std::FILE* f) {
  struct stat st;
  if (stat(like.c_str(), &st) != 0) return false;
  const int fd = fileno(f);
  // The owner can only be kept by a user allowed to give files away; for
  // anyone else the new file stays theirs, with the old permissions.
  if (fchown(fd, st.st_uid, st.st_gid) != 0) {
  }
  return fchmod(fd, st.st_mode & 07777) == 0;
}

bool SyncFile(std::FILE* f) {
  return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

}  // namespace lexora
