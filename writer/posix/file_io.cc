#include "writer/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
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

// Why the link at link (whose lstat is st) is not to be followed, or ""
// when it may be. In a sticky folder anyone may write to (as /tmp is), a
// link that is not the caller's was planted by someone else: following it
// would let them choose what the caller's output replaces or creates. The
// system refuses such links itself when fs.protected_symlinks is on (and
// then lets the folder's owner's links pass as well); the rule is checked
// here too so that it holds where that setting is off.
std::string PlantedLinkReason(const fs::path& link, const struct stat& st) {
  struct stat folder;
  if (stat(FolderOf(link).c_str(), &folder) != 0) return "";
  const bool shared = (folder.st_mode & S_ISVTX) != 0 &&
                      (folder.st_mode & S_IWOTH) != 0;
  if (!shared || st.st_uid == geteuid()) return "";
  return "it is a link of another user's (uid " + std::to_string(st.st_uid) +
         ") in " + FolderOf(link).string() +
         ", a sticky folder anyone may write to; such a link is not followed";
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
    const std::string planted = PlantedLinkReason(p, st);
    if (!planted.empty()) {
      *error = "cannot write " + shown + ": " +
               (followed ? p.string() + " is reached through links, and "
                         : std::string()) +
               planted;
      return false;
    }
    if (!followed) {
      // The system follows the whole chain once, so that where it refuses
      // a link (fs.protected_symlinks, a folder it may not search) the
      // output is refused too; a chain that ends at nothing is left to the
      // steps below.
      const int fd = open(p.c_str(), O_PATH | O_CLOEXEC);
      if (fd >= 0) {
        close(fd);
      } else if (errno == EACCES || errno == EPERM) {
        *error = "cannot follow the link " + shown + ": " + Reason(errno);
        return false;
      }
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

// The temporary file. Where the folder's file system offers unnamed files
// (O_TMPFILE), the bytes go into one, which is given its name only at
// Commit and renamed over the target at once; elsewhere it is created with
// a name (O_CREAT | O_EXCL | O_NOFOLLOW). While it has a name it is held
// under an exclusive flock(), which is how a later run tells a file left by
// a killed run (no one holds it) from one being written now.
struct TemporaryFile::State {
  int folder = -1;  // the target's folder, opened once: every name is in it
  int fd = -1;
  std::string targetName;
  std::string name;  // empty while the file has none
  bool armed = false;  // a stopping signal removes name
};

namespace {

// The name of a temporary file of the target named targetName: the
// target's name (cut to leave room), ".tmp-" and 16 hexadecimal digits.
constexpr size_t kRandomDigits = 16;
constexpr char kTempInfix[] = ".tmp-";
constexpr size_t kMaxName = 255;

std::string TempPrefix(const std::string& targetName) {
  const size_t room = kMaxName - (sizeof kTempInfix - 1) - kRandomDigits;
  return targetName.substr(0, room) + kTempInfix;
}

bool IsTempName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kRandomDigits ||
      name.compare(0, prefix.size(), prefix) != 0)
    return false;
  return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}

// 64 bits no one can foresee, from the system's random source.
uint64_t RandomBits() {
  uint64_t bits = 0;
  size_t got = 0;
  while (got < sizeof bits) {
    const ssize_t n = getrandom(reinterpret_cast<char*>(&bits) + got,
                                sizeof bits - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof bits) {
    // No random source: the name is still made with O_EXCL, so a guessed
    // name costs another try and never a followed link.
    static std::atomic<uint64_t> counter{0};
    bits ^= static_cast<uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<uint64_t>(getpid()) << 32) ^
            (++counter * 0x9E3779B97F4A7C15ull);
  }
  return bits;
}

std::string RandomName(const std::string& prefix) {
  char digits[kRandomDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(RandomBits()));
  return prefix + digits;
}

// What the signal handler removes: the name of the temporary file this
// process is writing, if any. One at a time; a second writer at the same
// time (another thread) goes without.
struct PendingName {
  std::atomic<bool> taken{false};
  volatile sig_atomic_t armed = 0;
  int folder = -1;
  char name[kMaxName + 1] = {};
};
PendingName g_pending;

std::atomic<bool> g_allowUnnamed{true};

constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
struct sigaction g_before[sizeof kStopSignals / sizeof kStopSignals[0]];
bool g_installed[sizeof kStopSignals / sizeof kStopSignals[0]];

void RemovePendingAndStop(int sig) {
  if (g_pending.armed) unlinkat(g_pending.folder, g_pending.name, 0);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Makes the signals that stop a process by default remove name first.
// Signals the process handles or ignores itself are left alone.
bool ArmSignals(int folder, const std::string& name) {
  bool expected = false;
  if (!g_pending.taken.compare_exchange_strong(expected, true)) return false;
  std::memcpy(g_pending.name, name.c_str(), name.size() + 1);
  g_pending.folder = folder;
  g_pending.armed = 1;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction now;
    g_installed[i] = false;
    if (sigaction(kStopSignals[i], nullptr, &now) != 0 ||
        (now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL)
      continue;
    struct sigaction mine = {};
    mine.sa_handler = RemovePendingAndStop;
    sigemptyset(&mine.sa_mask);
    g_installed[i] = sigaction(kStopSignals[i], &mine, &g_before[i]) == 0;
  }
  return true;
}

void DisarmSignals() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    if (g_installed[i]) sigaction(kStopSignals[i], &g_before[i], nullptr);
  g_pending.armed = 0;
  g_pending.taken.store(false);
}

// Removes the temporary files of targetName in folder that a killed run
// left: regular files of ours with one link, under a name of the form
// TempPrefix gives, that no live run holds locked. The lock is taken
// before the name is removed, so a run that has just created its file
// and waits for the lock finds it gone and makes another.
void RemoveStaleTempFiles(int folder, const std::string& targetName) {
  const int listFd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* list = fdopendir(listFd);
  if (list == nullptr) {
    close(listFd);
    return;
  }
  const std::string prefix = TempPrefix(targetName);
  while (const dirent* e = readdir(list)) {
    const std::string name = e->d_name;
    if (!IsTempName(name, prefix)) continue;
    const int fd = openat(folder, name.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                              O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st, again;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folder, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
        again.st_dev == st.st_dev && again.st_ino == st.st_ino)
      unlinkat(folder, name.c_str(), 0);
    close(fd);
  }
  closedir(list);
}

// An unnamed file in folder, which Commit can link in through /proc; -1
// where the file system or the system has none.
int OpenUnnamed(int folder) {
#ifdef O_TMPFILE
  const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat mine, seen;
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (fstat(fd, &mine) == 0 && stat(proc.c_str(), &seen) == 0 &&
      mine.st_dev == seen.st_dev && mine.st_ino == seen.st_ino)
    return fd;
  close(fd);
#else
  (void)folder;
#endif
  return -1;
}

// A new file under a new unforeseeable name in folder, held locked; -1
// with errno set when none can be made.
int CreateNamed(int folder, const std::string& targetName, std::string* name) {
  const std::string prefix = TempPrefix(targetName);
  for (int tries = 0; tries < 100; ++tries) {
    *name = RandomName(prefix);
    const int fd = openat(folder, name->c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY |
                              O_CLOEXEC,
                          0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    struct stat st;
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0)
      return fd;
    // A run cleaning up took it for a stale file and removed it.
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TemporaryFile::TemporaryFile() : state_(new State) {}

void TemporaryFile::AllowUnnamedFiles(bool allow) { g_allowUnnamed = allow; }

TemporaryFile::~TemporaryFile() {
  if (!state_->name.empty()) unlinkat(state_->folder, state_->name.c_str(), 0);
  if (state_->armed) DisarmSignals();
  if (state_->fd >= 0) close(state_->fd);
  if (state_->folder >= 0) close(state_->folder);
  delete state_;
}

bool TemporaryFile::Create(const fs::path& target, bool keepPermissions,
                           std::string* reason) {
  State& s = *state_;
  s.targetName = target.filename().string();
  s.folder = open(FolderOf(target).c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (s.folder < 0) {
    *reason = Reason(errno);
    return false;
  }
  RemoveStaleTempFiles(s.folder, s.targetName);
  s.fd = g_allowUnnamed ? OpenUnnamed(s.folder) : -1;
  if (s.fd < 0) {
    // A stopping signal that comes while the file is made waits until the
    // handler knows its name, so that it never leaves the file behind.
    sigset_t stop, before;
    sigemptyset(&stop);
    for (const int sig : kStopSignals) sigaddset(&stop, sig);
    pthread_sigmask(SIG_BLOCK, &stop, &before);
    std::string name;
    s.fd = CreateNamed(s.folder, s.targetName, &name);
    const int created = errno;
    if (s.fd >= 0) {
      s.name = name;
      // When another temporary file has the handler, this one relies on
      // the clean-up of a later run alone.
      s.armed = ArmSignals(s.folder, s.name);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (s.fd < 0) {
      *reason = Reason(created);
      return false;
    }
  }
  if (keepPermissions) {
    struct stat st;
    if (fstatat(s.folder, s.targetName.c_str(), &st, AT_SYMLINK_NOFOLLOW) !=
        0) {
      *reason = Reason(errno);
      return false;
    }
    // Only a file of the caller's own passes its group and mode on. A file
    // of another user's (one planted with mode 666 in a shared folder, say)
    // is replaced by a new file of the caller's with the permissions any
    // new file gets, so that its owner keeps no hold on what replaces it:
    // a file is never handed to another user, nor left writable to them.
    if (S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
      // Only a user allowed to give files to any group (or a member of the
      // old one) keeps the group; the new file is theirs either way.
      if (fchown(s.fd, st.st_uid, st.st_gid) != 0) {
      }
      if (fchmod(s.fd, st.st_mode & 07777) != 0) {
        *reason = Reason(errno);
        return false;
      }
    }
  }
  return true;
}

bool TemporaryFile::Write(const std::string& bytes, std::string* reason) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        write(state_->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *reason = Reason(n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (fsync(state_->fd) != 0) {
    *reason = Reason(errno);
    return false;
  }
  return true;
}

bool TemporaryFile::Commit(std::string* reason) {
  State& s = *state_;
  if (s.name.empty()) {
    // Named only now, for the rename; locked first, so that a run cleaning
    // up never takes it for a stale file.
    flock(s.fd, LOCK_EX);
    const std::string proc = "/proc/self/fd/" + std::to_string(s.fd);
    const std::string prefix = TempPrefix(s.targetName);
    for (int tries = 0; s.name.empty(); ++tries) {
      const std::string name = RandomName(prefix);
      // linkat never replaces what is there: a name taken costs a try.
      if (linkat(AT_FDCWD, proc.c_str(), s.folder, name.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
        s.name = name;
        s.armed = ArmSignals(s.folder, s.name);
        break;
      }
      if (errno != EEXIST || tries >= 100) {
        *reason = Reason(errno);
        return false;
      }
    }
  }
  if (renameat(s.folder, s.name.c_str(), s.folder, s.targetName.c_str()) !=
      0) {
    *reason = Reason(errno);
    return false;  // the destructor removes the file
  }
  s.name.clear();
  if (s.armed) DisarmSignals();
  s.armed = false;
  return true;
}

}  // namespace lexora
