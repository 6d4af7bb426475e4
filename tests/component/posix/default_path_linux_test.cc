// The default dictionary of a module whose name is longer than the room
// the module's own folder is given. (Windows paths this long need a form
// the tools do not use.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "component/default_path.h"
#include "tests/util/test_util.h"

namespace lexora {
namespace {

// The installed dictionary has no room limit; the one in the module's own
// folder keeps its 260 bytes.
TEST(DefaultPathTest, LongModuleNameFindsOnlyTheInstalledDictionary) {
  test::TempDir dir;
  const std::string root = dir.path() + "/" + std::string(200, 'd') + "/" +
                           std::string(60, 'e');
  std::filesystem::create_directories(root + "/bin");
  std::filesystem::create_directories(root + "/share/lexora");
  test::WriteBytes(root + "/share/lexora/dmlex.dic", "");
  test::WriteBytes(root + "/bin/dmlex.dic", "");
  const std::string tool = root + "/bin/lexora";
  ASSERT_GE(tool.size(), kModulePathRoom);
  const char installed[] = "../share/lexora/dmlex.dic";

  EXPECT_EQ(ChooseDefaultDictionary(nullptr, tool, '/', 65001, installed),
            root + "/bin/../share/lexora/dmlex.dic");
  std::filesystem::remove_all(root + "/share");
  EXPECT_EQ(ChooseDefaultDictionary(nullptr, tool, '/', 65001, installed),
            "");
}

}  // namespace
}  // namespace lexora
