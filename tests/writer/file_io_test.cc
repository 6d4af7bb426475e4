// WriteFileAtomically on what a user may name as the output, the same on
// every system: a device is written into and never replaced, a folder is
// refused. What only POSIX systems have (FIFOs, links, permissions) is
// tested in posix/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/test_platform.h"
#include "tests/util/test_util.h"
#include "writer/dict_writer.h"
#include "writer/file_io.h"

namespace lexora {
namespace {

namespace fs = std::filesystem;

TEST(WriteFileAtomicallyTest, WritesIntoTheNullDevice) {
  std::string error;
  EXPECT_TRUE(WriteFileAtomically(test::NullDevice(), "into nothing", &error))
      << error;
}

TEST(WriteFileAtomicallyTest, RefusesAFolderAndChangesNothing) {
  test::TempDir dir;
  fs::create_directory(dir.File("folder"));
  test::WriteBytes(dir.File("folder/keep"), "kept");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir.File("folder"), "x", &error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  EXPECT_EQ(test::FolderNames(dir.path()),
            (std::vector<std::string>{"folder", "folder/keep"}));
  EXPECT_EQ(test::ReadBytes(dir.File("folder/keep")), "kept");
}

// A replaced file gets the new bytes through a temporary file that is gone
// afterwards; one given up before Commit is gone too.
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
  EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"out.dic"});
}

}  // namespace
}  // namespace lexora
