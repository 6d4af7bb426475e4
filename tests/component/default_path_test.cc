// The default dictionary's path built from a module name.
#include "component/default_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/util/test_util.h"

namespace lexora {
namespace {

TEST(DefaultPathTest, CutAfterLastSeparator) {
  struct Case {
    const char* name;
    std::string module;
    char separator;
    unsigned int cp;
    bool ok;
    std::string path;
  };
  const std::string dir(248, 'd');
  const Case cases[] = {
      {"unix", "/opt/lexora/bin/lexora", '/', 65001, true,
       "/opt/lexora/bin/dmlex.dic"},
      {"windows", "C:\\Program Files\\Lexora\\lexora.dll", '\\', 1252, true,
       "C:\\Program Files\\Lexora\\dmlex.dic"},
      {"no_separator", "lexora.dll", '\\', 1252, false, ""},
      {"separator_last", "C:\\dir\\", '\\', 1252, true, "C:\\dir\\dmlex.dic"},
      // 0x95 0x5C is one character of code page 936: its trail byte is
      // not a backslash.
      {"trail_byte_is_not_a_separator", "C:\\ab\x95\\x.dll", '\\', 936, true,
       "C:\\dmlex.dic"},
      {"same_bytes_single_byte_code_page", "C:\\ab\x95\\x.dll", '\\', 1252,
       true, "C:\\ab\x95\\dmlex.dic"},
      // 250 bytes of folder, 9 of name and the NUL fill the 260 bytes.
      {"fits_exactly", "/" + dir + "/m", '/', 65001, true,
       "/" + dir + "/dmlex.dic"},
      {"one_byte_too_long", "/" + dir + "d/m", '/', 65001, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[kModulePathRoom];
    out[0] = 'x';
    EXPECT_EQ(MakeDefaultDictionaryPath(c.module.c_str(), c.separator, c.cp,
                                        out, sizeof(out)),
              c.ok);
    EXPECT_EQ(std::string(out), c.path);
  }
}

// Where a tool or library that finds its own default dictionary looks.
TEST(DefaultPathTest, ChooseDefaultDictionary) {
  test::TempDir dir;
  const std::string deep = dir.path() + "/" + std::string(200, 'd') + "/" +
                           std::string(60, 'e');
  for (const std::string& folder : {dir.path() + "/bin", deep + "/bin"})
    std::filesystem::create_directories(folder);
  const std::string installed = "../share/lexora/dmlex.dic";
  struct Case {
    const char* name;
    const char* overridePath;
    std::string module;
    bool withInstalled;  // whether share/lexora/dmlex.dic exists
    const char* installed;
    std::string path;
  };
  const std::string tool = dir.path() + "/bin/lexora";
  const std::string deepTool = deep + "/bin/lexora";
  const Case cases[] = {
      {"override_wins", "/x/y.dic", tool, true, installed.c_str(), "/x/y.dic"},
      {"empty_override_is_none", "", tool, false, installed.c_str(),
       dir.path() + "/bin/dmlex.dic"},
      {"installed_when_it_exists", nullptr, tool, true, installed.c_str(),
       dir.path() + "/bin/../share/lexora/dmlex.dic"},
      {"own_folder_without_installed", nullptr, tool, false,
       installed.c_str(), dir.path() + "/bin/dmlex.dic"},
      {"no_installed_path", nullptr, tool, true, nullptr,
       dir.path() + "/bin/dmlex.dic"},
      {"empty_installed_path", nullptr, tool, true, "",
       dir.path() + "/bin/dmlex.dic"},
      // The installed one has no room limit; the own folder keeps its 260
      // bytes.
      {"long_module_installed", nullptr, deepTool, true, installed.c_str(),
       deep + "/bin/../share/lexora/dmlex.dic"},
      {"long_module_own_folder", nullptr, deepTool, false, installed.c_str(),
       ""},
      {"unknown_module", nullptr, "", true, installed.c_str(), ""},
      {"module_without_folder", nullptr, "lexora", true, installed.c_str(),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& root : {dir.path(), deep}) {
      const std::string share = root + "/share/lexora";
      std::filesystem::remove_all(root + "/share");
      if (c.withInstalled) {
        std::filesystem::create_directories(share);
        test::WriteBytes(share + "/dmlex.dic", "");
      }
    }
    EXPECT_EQ(ChooseDefaultDictionary(c.overridePath, c.module, '/', 65001,
                                      c.installed),
              c.path);
  }
}

}  // namespace
}  // namespace lexora
