// The temporary file behind every replaced output, on POSIX systems: a
// new file of the writer's own under a fresh name (or none, until it is
// complete), never a link planted in its place, and nothing left behind
// by a run that was stopped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/posix/fd.h"
#include "tests/util/test_util.h"
#include "writer/dict_writer.h"
#include "writer/file_io.h"

namespace lexora {
namespace {

namespace fs = std::filesystem;

using test::Fd;

// The temporary files in folder: names of the form "out.dic.tmp-" and 16
// hexadecimal digits.
std::vector<std::string> TempNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& n : test::FolderNames(folder)) {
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
      EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{});
    }
  }
  if (!GetParam()) {
    EXPECT_NE(seen[0], seen[1]);
  }
  EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{})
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
  EXPECT_EQ(test::FolderNames(dir.path()),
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

// The 16 MB a stopped run was writing.
const std::string& NewBytes() {
  static const std::string bytes(16 << 20, 'x');
  return bytes;
}

// A write of NewBytes() stopped by sig while its temporary file is open,
// in a child process. False when the child finished before it could be
// stopped, or when the signal came after the new file had taken the
// target's place (the child still held it, about to close it): such a
// run wrote the file whole, and path holds "old" again afterwards.
bool StopMidWrite(const std::string& path, int sig) {
  const std::string& bytes = NewBytes();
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
  if (test::ReadBytes(path) == bytes) {
    test::WriteBytes(path, "old");
    return false;
  }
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
      EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"out.dic"});
    } else {
      std::string error;
      ASSERT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
      EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"out.dic"});
    }
  }
}

}  // namespace
}  // namespace lexora
