// The file-access library and files that change under it, where the
// system lets a file be renamed over or rewritten while it is open.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/xfile/shared_file.h"
#include "engine/xfile/xfile.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// n bytes where byte i is (i * 7 + seed) & 0xFF.
std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return s;
}

std::string ReadAll(uint32_t handle, size_t n) {
  std::string out(n, '\0');
  out.resize(CF_ReadFile(handle, out.data(), 0, static_cast<uint32_t>(n)));
  return out;
}

// The writer replaces a dictionary by renaming a new file into its place:
// a handle open on the old file goes on reading it, pages it never read
// included, while a new handle reads the new file.
TEST(XfileFileChangesTest, AFileReplacedByARenameKeepsAnswering) {
  TempDir dir;
  const std::string path = dir.File("dict.dic");
  const std::string before = Pattern(100000, 3);
  const std::string after = Pattern(80000, 5);
  WriteBytes(path, before);
  const uint32_t old = CF_LoadFile(path.c_str(), 0, nullptr, 0);
  ASSERT_NE(old, 0u);
  unsigned char first = 0;
  ASSERT_EQ(CF_ReadFile(old, &first, 0, 1), 1u);  // one page read

  const std::string fresh = dir.File("dict.dic.new");
  WriteBytes(fresh, after);
  std::filesystem::rename(fresh, path);

  EXPECT_EQ(ReadAll(old, before.size()), before);
  const uint32_t renewed = CF_LoadFile(path.c_str(), 0, nullptr, 0);
  ASSERT_NE(renewed, 0u);
  EXPECT_EQ(ReadAll(renewed, before.size()), after);
  EXPECT_EQ(ReadAll(old, before.size()), before);
  CF_FreeFile(renewed);
  CF_FreeFile(old);
}

// A file rewritten in place is another file to a new handle, which never
// gets the pages cached for the old content.
TEST(XfileFileChangesTest, AFileRewrittenInPlaceIsReadAfresh) {
  TempDir dir;
  const std::string path = dir.File("dict.dic");
  const std::string before = Pattern(50000, 3);
  const std::string after = Pattern(50000, 9);
  WriteBytes(path, before);
  const uint32_t old = CF_LoadFile(path.c_str(), 0, nullptr, 0);
  ASSERT_NE(old, 0u);
  ASSERT_EQ(ReadAll(old, before.size()), before);

  WriteBytes(path, after);  // same size, same inode
  // Make sure the modification time moves even on a coarse clock.
  const auto then = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, then + std::chrono::seconds(2));

  const uint32_t renewed = CF_LoadFile(path.c_str(), 0, nullptr, 0);
  ASSERT_NE(renewed, 0u);
  EXPECT_EQ(ReadAll(renewed, after.size()), after);
  // The old handle may give either content; it gives no more than asked.
  EXPECT_LE(ReadAll(old, before.size()).size(), before.size());
  CF_FreeFile(renewed);
  CF_FreeFile(old);
}

// Only regular files hold a body; a pipe is refused without waiting for a
// writer, a device without reading it.
TEST(XfileFileChangesTest, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(CF_LoadFile(fifo.c_str(), 0, nullptr, 0), 0u);
  EXPECT_EQ(CF_LoadFile("/dev/null", 0, nullptr, 0), 0u);
  EXPECT_EQ(CF_LoadFile("/dev/zero", 0, nullptr, 0), 0u);
}

}  // namespace
}  // namespace lexora::test
