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

}  // namespace
}  // namespace lexora
