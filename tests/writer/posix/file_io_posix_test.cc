// WriteFileAtomically on what only POSIX systems have: a FIFO and a
// process's open file are written into and never replaced, a link keeps
// pointing at the new content, a link that leads nowhere writable is
// refused, a replaced file keeps its permissions, a failed write is told.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/posix/fd.h"
#include "tests/util/posix/second_user.h"
#include "tests/util/test_util.h"
#include "writer/dict_writer.h"

namespace lexora {
namespace {

namespace fs = std::filesystem;

using test::Fd;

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
  EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"pipe"});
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
  EXPECT_EQ(test::FolderNames(dir.path()),
            std::vector<std::string>{"held.txt"});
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
    std::vector<std::string> names = test::FolderNames(dir.path());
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
  EXPECT_EQ(test::FolderNames(dir.path()),
            (std::vector<std::string>{"link", "made.dic"}));
}

TEST(WriteFileAtomicallyTest, RefusesWhatItCannotWriteAndChangesNothing) {
  struct Case {
    const char* name;
    const char* links[2][2];  // {link, text} pairs made in the folder
    const char* out;
    const char* inMessage;
  };
  const Case cases[] = {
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
    const std::vector<std::string> before = test::FolderNames(dir.path());
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.File(c.out), "x", &error));
    EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    EXPECT_EQ(test::FolderNames(dir.path()), before);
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

// What another user may plant in a sticky folder anyone may write to (as
// /tmp is), for root to write through: a link to a file of root's in a
// folder only root can reach, a link to a file that is not there yet, a
// chain through such a link. None is followed; nothing is made, replaced
// or removed.
TEST(PlantedOutputTest, ALinkOfAnotherUsersInASharedFolderIsNotFollowed) {
  const uid_t other = test::SecondUser();
  if (other == static_cast<uid_t>(-1))
    GTEST_SKIP() << "needs root, to plant links of a second user";
  struct Case {
    const char* name;
    const char* points;  // the planted link's text, in shared/x.dic
    const char* out;     // the path written to
  };
  const Case cases[] = {
      {"to a file of root's", "@/victim/target.txt", "shared/x.dic"},
      {"to a missing file", "@/victim/made.txt", "shared/x.dic"},
      {"reached through root's own link", "@/victim/target.txt",
       "mine.dic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ASSERT_TRUE(test::MakeSharedFolder(dir.File("shared")));
    ASSERT_EQ(mkdir(dir.File("victim").c_str(), 0700), 0);
    test::WriteBytes(dir.File("victim/target.txt"), "precious");
    const std::string link = dir.File("shared/x.dic");
    ASSERT_EQ(symlink((dir.path() + (c.points + 1)).c_str(), link.c_str()),
              0);
    ASSERT_EQ(lchown(link.c_str(), other, static_cast<gid_t>(-1)), 0);
    fs::create_symlink(link, dir.File("mine.dic"));
    const std::vector<std::string> before = test::FolderNames(dir.path());

    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.File(c.out), "touch /tmp/marker\n",
                                     &error));
    EXPECT_NE(error.find("a link of another user's (uid " +
                         std::to_string(other) + ")"),
              std::string::npos)
        << error;
    EXPECT_EQ(test::ReadBytes(dir.File("victim/target.txt")), "precious");
    EXPECT_EQ(test::FolderNames(dir.path()), before);
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// A link of the caller's own in the same folder is followed as anywhere.
TEST(PlantedOutputTest, ALinkOfTheCallersOwnInASharedFolderIsFollowed) {
  test::TempDir dir;
  ASSERT_TRUE(test::MakeSharedFolder(dir.File("shared")));
  test::WriteBytes(dir.File("real.dic"), "old");
  fs::create_symlink(dir.File("real.dic"), dir.File("shared/x.dic"));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("shared/x.dic"), "new", &error))
      << error;
  EXPECT_EQ(test::ReadBytes(dir.File("real.dic")), "new");
  EXPECT_TRUE(fs::is_symlink(dir.File("shared/x.dic")));
}

// A plain file another user planted with mode 666, where root then writes
// its output, is replaced by a file of root's with the permissions of any
// new file: its planter can neither write to it nor own it. A file of the
// caller's own keeps its mode (AReplacedFileKeepsItsPermissions).
TEST(PlantedOutputTest, AFileOfAnotherUsersIsReplacedByOneOfTheCallers) {
  const uid_t other = test::SecondUser();
  if (other == static_cast<uid_t>(-1))
    GTEST_SKIP() << "needs root, to plant a file of a second user";
  test::TempDir dir;
  ASSERT_TRUE(test::MakeSharedFolder(dir.File("shared")));
  const std::string path = dir.File("shared/x.dic");
  test::WriteBytes(path, "planted");
  ASSERT_EQ(chown(path.c_str(), other, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  const mode_t mask = umask(022);
  std::string error;
  const bool written = WriteFileAtomically(path, "fresh", &error);
  umask(mask);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(test::ReadBytes(path), "fresh");
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(st.st_mode & 07777, 0644u);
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
  EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"out.dic"});
}

}  // namespace
}  // namespace lexora
