// WriteFileAtomically on what a user may name as the output: a device or
// pipe is written into and never replaced, a link keeps pointing at the
// new content, a folder is refused, a replaced file keeps its permissions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/test_util.h"
#include "writer/dict_writer.h"
#include "writer/file_io.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace lexora {
namespace {

namespace fs = std::filesystem;

// The names in folder, sorted; "sub/name" for the files of a subfolder.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.push_back(e.path().lexically_relative(folder).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

#ifndef _WIN32

// A file descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Everything that can be read from fd now, without waiting.
std::string ReadAvailable(int fd) {
  std::string got;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return got;
    got.append(buf, static_cast<size_t>(n));
  }
}

std::string ProcFd(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

TEST(WriteFileAtomicallyTest, WritesIntoAFifoAndLeavesItAFifo) {
  test::TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A reader that is already there lets the writer open the FIFO at once;
  // the bytes wait in the pipe until they are read below.
  Fd reader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_GE(reader.get(), 0);
  std::string error;
  const std::string bytes("dictionary\0bytes", 16);
  ASSERT_TRUE(WriteFileAtomically(fifo, bytes, &error)) << error;
  EXPECT_EQ(ReadAvailable(reader.get()), bytes);
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"pipe"});
}

// A process's open file named through /proc, as /dev/stdout is: a pipe is
// written into; a regular file is cut and written in place, so that the
// file the process holds open gets the bytes and is not swapped for
// another behind its back.
TEST(WriteFileAtomicallyTest, WritesIntoAnOpenFileNamedThroughProc) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  Fd readEnd(ends[0]), writeEnd(ends[1]);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(ProcFd(writeEnd.get()), "to the pipe",
                                  &error))
      << error;
  EXPECT_EQ(ReadAvailable(readEnd.get()), "to the pipe");

  test::TempDir dir;
  const std::string file = dir.File("held.txt");
  test::WriteBytes(file, "a much longer old content");
  Fd held(open(file.c_str(), O_RDWR));
  ASSERT_GE(held.get(), 0);
  struct stat before, after;
  ASSERT_EQ(fstat(held.get(), &before), 0);
  ASSERT_TRUE(WriteFileAtomically(ProcFd(held.get()), "new", &error)) << error;
  EXPECT_EQ(test::ReadBytes(file), "new");
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the held file was replaced";
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"held.txt"});
}

struct LinkCase {
  const char* name;
  const char* link;    // the link to write through, made first
  const char* points;  // its text
  const char* link2;   // optional second link, pointing at link2Points
  const char* link2Points;
};

// The real file is real/out.dic; the links lie in other folders.
const LinkCase kLinkCases[] = {
    {"relative", "links/out.dic", "../real/out.dic", nullptr, nullptr},
    {"absolute", "links/out.dic", "@/real/out.dic", nullptr, nullptr},
    {"chain", "links/first", "second", "links/second", "../real/out.dic"},
    {"through a linked folder", "links/out.dic", "../alias/out.dic",
     "alias", "real"},
};

TEST(WriteFileAtomicallyTest, ALinkStaysAndPointsAtTheNewContent) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    fs::create_directory(dir.File("real"));
    fs::create_directory(dir.File("links"));
    test::WriteBytes(dir.File("real/out.dic"), "old");
    auto text = [&](const char* t) {
      return t[0] == '@' ? dir.path() + (t + 1) : std::string(t);
    };
    fs::create_symlink(text(c.points), dir.File(c.link));
    if (c.link2) fs::create_symlink(text(c.link2Points), dir.File(c.link2));
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.File(c.link), "new", &error))
        << error;
    EXPECT_EQ(test::ReadBytes(dir.File("real/out.dic")), "new");
    EXPECT_TRUE(fs::is_symlink(dir.File(c.link)));
    EXPECT_EQ(fs::read_symlink(dir.File(c.link)).string(), text(c.points));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File("real/out.dic"))));
    std::vector<std::string> names = Names(dir.path());
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) {
                                 return n.rfind("alias/", 0) == 0;
                               }),
                names.end());
    std::vector<std::string> expected = {"links", c.link, "real",
                                         "real/out.dic"};
    if (c.link2) expected.push_back(c.link2);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "a temporary file was left";
  }
}

TEST(WriteFileAtomicallyTest, ADanglingLinkGetsItsFileWhereItsFolderExists) {
  test::TempDir dir;
  fs::create_symlink("made.dic", dir.File("link"));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("link"), "new", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.File("link")));
  EXPECT_EQ(test::ReadBytes(dir.File("made.dic")), "new");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"link", "made.dic"}));
}

TEST(WriteFileAtomicallyTest, RefusesWhatItCannotWriteAndChangesNothing) {
  struct Case {
    const char* name;
    const char* links[2][2];  // {link, text} pairs made in the folder
    const char* out;
    const char* inMessage;
  };
  const Case cases[] = {
      {"a folder", {}, "folder", "is a folder"},
      {"a link to a folder", {{"link", "folder"}}, "link", "is a folder"},
      {"a link into a missing folder", {{"link", "missing/x.dic"}}, "link",
       "does not exist"},
      {"a link loop", {{"a", "b"}, {"b", "a"}}, "a", "links"},
      {"a missing folder", {}, "missing/x.dic", "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    fs::create_directory(dir.File("folder"));
    test::WriteBytes(dir.File("folder/keep"), "kept");
    for (const auto& link : c.links)
      if (link[0]) fs::create_symlink(link[1], dir.File(link[0]));
    const std::vector<std::string> before = Names(dir.path());
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.File(c.out), "x", &error));
    EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    EXPECT_EQ(Names(dir.path()), before);
    EXPECT_EQ(test::ReadBytes(dir.File("folder/keep")), "kept");
  }
}

TEST(WriteFileAtomicallyTest, AReplacedFileKeepsItsPermissions) {
  for (const mode_t mode : {0640, 0751, 0444, 0606}) {
    SCOPED_TRACE(mode);
    test::TempDir dir;
    const std::string path = dir.File("out.dic");
    test::WriteBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
    EXPECT_EQ(test::ReadBytes(path), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

// Run in a child process: with the file-size limit at 8 bytes, writes 100
// bytes to path, first through a temporary file, then into the file in
// place through /proc. Exits with 0 when both fail with a message and the
// first leaves the old bytes.
[[noreturn]] void WriteBeyondTheSizeLimit(const std::string& path) {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t unlimited = limit.rlim_cur;
  limit.rlim_cur = 8;
  setrlimit(RLIMIT_FSIZE, &limit);
  const std::string big(100, 'x');
  std::string replaced, inPlace;
  const bool ok1 = WriteFileAtomically(path, big, &replaced) ||
                   test::ReadBytes(path) != "old";
  const int held = open(path.c_str(), O_WRONLY);
  const bool ok2 = WriteFileAtomically(ProcFd(held), big, &inPlace);
  limit.rlim_cur = unlimited;  // for the messages to reach the test
  setrlimit(RLIMIT_FSIZE, &limit);
  std::fprintf(stderr, "[%s] [%s]\n", replaced.c_str(), inPlace.c_str());
  std::exit(!ok1 && !ok2 ? 0 : 1);
}

// A write that fails part way (here the file-size limit stops it) is
// reported: a replaced file keeps its old bytes and no temporary file is
// left; a file written in place says why it failed.
TEST(WriteFileAtomicallyTest, AFailedWriteIsReported) {
  test::TempDir dir;
  const std::string path = dir.File("out.dic");
  test::WriteBytes(path, "old");
  EXPECT_EXIT(WriteBeyondTheSizeLimit(path), ::testing::ExitedWithCode(0),
              "File too large.*File too large");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.dic"});
}

// The temporary files in folder: names of the form "out.dic.tmp-" and 16
// hexadecimal digits.
std::vector<std::string> TempNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& n : Names(folder)) {
    const std::string digits = n.substr(std::min(n.size(), sizeof "out.dic.tmp-" - 1));
    if (n.rfind("out.dic.tmp-", 0) == 0 && digits.size() == 16 &&
        digits.find_first_not_of("0123456789abcdef") == std::string::npos)
      names.push_back(n);
  }
  return names;
}

// Both ways of making the temporary file: unnamed until it is complete,
// where the system offers that, and named (and locked) from the start.
class TemporaryFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { TemporaryFile::AllowUnnamedFiles(GetParam()); }
  void TearDown() override { TemporaryFile::AllowUnnamedFiles(true); }
};

INSTANTIATE_TEST_SUITE_P(Ways, TemporaryFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Unnamed" : "Named";
                         });

// The names of two temporary files beside one target differ, say nothing
// of the clock and are new files of the writer's own, held locked while
// they are written.
TEST_P(TemporaryFileTest, IsANewLockedFileUnderAFreshName) {
  test::TempDir dir;
  const std::string target = dir.File("out.dic");
  std::string reason;
  std::vector<std::string> seen;
  for (int i = 0; i < 2; ++i) {
    TemporaryFile temp;
    ASSERT_TRUE(temp.Create(target, false, &reason)) << reason;
    ASSERT_TRUE(temp.Write("bytes", &reason)) << reason;
    if (!GetParam()) {
      const std::vector<std::string> names = TempNames(dir.path());
      ASSERT_EQ(names.size(), 1u);
      seen.push_back(names[0]);
      Fd other(open(dir.File(names[0]).c_str(), O_RDONLY));
      ASSERT_GE(other.get(), 0);
      EXPECT_NE(flock(other.get(), LOCK_EX | LOCK_NB), 0) << "not locked";
    } else {
      EXPECT_EQ(Names(dir.path()), std::vector<std::string>{});
    }
  }
  if (!GetParam()) {
    EXPECT_NE(seen[0], seen[1]);
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{})
      << "a temporary file outlived its object";
}

// Links and files planted beside the target under temporary names, as
// someone who can write to the folder might, are never written through
// nor removed: only unlocked regular files of the writer's own go.
TEST_P(TemporaryFileTest, LeavesWhatOthersPlantedAlone) {
  test::TempDir dir;
  const std::string victim = dir.File("victim");
  test::WriteBytes(victim, "precious");
  std::vector<std::string> planted;
  for (int i = 0; i < 200; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "out.dic.tmp-%016x", i * 0x01010101u);
    fs::create_symlink(victim, dir.File(name));
    planted.push_back(name);
  }
  fs::create_symlink("victim", dir.File("out.dic.tmp-ffffffffffffffff"));
  planted.push_back("out.dic.tmp-ffffffffffffffff");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("out.dic"), "new", &error)) << error;
  EXPECT_EQ(test::ReadBytes(victim), "precious");
  EXPECT_EQ(test::ReadBytes(dir.File("out.dic")), "new");
  std::sort(planted.begin(), planted.end());
  EXPECT_EQ(TempNames(dir.path()), planted);
}

// What a run that was killed left (a temporary file no one holds) is
// removed by the next write beside the same target; a file held by a
// live writer, one with another target's name and one whose name only
// looks alike stay.
TEST(TemporaryFileCleanUpTest, RemovesOnlyWhatAKilledRunLeft) {
  test::TempDir dir;
  test::WriteBytes(dir.File("out.dic.tmp-0123456789abcdef"), "stale");
  test::WriteBytes(dir.File("out.dic.tmp-00000000000000aa"), "held");
  test::WriteBytes(dir.File("other.dic.tmp-0123456789abcdef"), "another's");
  test::WriteBytes(dir.File("out.dic.tmp-0123456789ABCDEF"), "not ours");
  test::WriteBytes(dir.File("out.dic.tmp-123"), "not ours");
  Fd held(open(dir.File("out.dic.tmp-00000000000000aa").c_str(), O_RDONLY));
  ASSERT_EQ(flock(held.get(), LOCK_EX), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("out.dic"), "new", &error)) << error;
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{"other.dic.tmp-0123456789abcdef",
                                      "out.dic", "out.dic.tmp-00000000000000aa",
                                      "out.dic.tmp-0123456789ABCDEF",
                                      "out.dic.tmp-123"}));
}

// True while process pid has a file open inside folder (not the folder
// itself): its temporary file, being written.
bool HoldsAFileIn(pid_t pid, const std::string& folder) {
  std::error_code ec;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& e : fs::directory_iterator(fds, ec)) {
    const fs::path to = fs::read_symlink(e.path(), ec);
    if (!ec && to.string().rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

// A write of 16 MB stopped by sig while its temporary file is open, in a
// child process. False when the child finished before it could be
// stopped.
bool StopMidWrite(const std::string& path, int sig) {
  const std::string bytes(16 << 20, 'x');
  const pid_t pid = fork();
  if (pid == 0) {
    std::string error;
    _exit(WriteFileAtomically(path, bytes, &error) ? 0 : 1);
  }
  const std::string folder = fs::path(path).parent_path().string();
  bool caught = false;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (HoldsAFileIn(pid, folder)) {
      kill(pid, sig);
      caught = true;
      break;
    }
  }
  if (caught) waitpid(pid, &status, 0);
  return caught && WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

// A run stopped mid-write leaves the old file as it was, and no temporary
// file: an unnamed one disappears with the process, a named one is removed
// by the signal handler or, when the run was killed outright, by the next
// write beside the same target.
TEST_P(TemporaryFileTest, ARunStoppedMidWriteLeavesNothingBehind) {
  for (const int sig : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    test::TempDir dir;
    const std::string path = dir.File("out.dic");
    test::WriteBytes(path, "old");
    int stopped = 0;
    for (int run = 0; run < 20 && stopped < 3; ++run)
      stopped += StopMidWrite(path, sig);
    ASSERT_GT(stopped, 0) << "every write ended before it could be stopped";
    EXPECT_EQ(test::ReadBytes(path), "old");
    if (GetParam() || sig != SIGKILL) {
      EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.dic"});
    } else {
      std::string error;
      ASSERT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
      EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.dic"});
    }
  }
}

#else  // _WIN32

TEST(WriteFileAtomicallyTest, WritesIntoTheNullDeviceAndRefusesAFolder) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("NUL", "into nothing", &error)) << error;
  test::TempDir dir;
  fs::create_directory(dir.File("folder"));
  EXPECT_FALSE(WriteFileAtomically(dir.File("folder"), "x", &error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"folder"});
}

// A replaced file gets the new bytes through a temporary file that is gone
// afterwards; one given up before Commit is gone too (the system deletes it
// when its handle closes, as it would for a killed process).
TEST(WriteFileAtomicallyTest, ReplacesAFileAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir.File("out.dic");
  std::string error;
  for (const char* bytes : {"first", "second"}) {
    ASSERT_TRUE(WriteFileAtomically(path, bytes, &error)) << error;
    EXPECT_EQ(test::ReadBytes(path), bytes);
  }
  {
    TemporaryFile temp;
    ASSERT_TRUE(temp.Create(path, true, &error)) << error;
    ASSERT_TRUE(temp.Write("abandoned", &error)) << error;
  }
  EXPECT_EQ(test::ReadBytes(path), "second");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.dic"});
}

#endif  // _WIN32

}  // namespace
}  // namespace lexora
