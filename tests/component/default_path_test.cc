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
  // With this 248-byte folder name, "/" + dir + "/" makes the 250 bytes of folder that the
  // fits_exactly case counts; one more d makes 261 bytes in all.
  const std::string dir(248, 'd');
  // In the code page 936 case the byte after 0x95 is skipped as a trail byte, so the last
  // separator is the one after C: and the result is C:\dmlex.dic; under 1252 each byte stands
  // alone and the cut comes after the 0x95.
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
    // Starting with x makes each failing case prove that the output was still set to an empty
    // string.
    out[0] = 'x';
    EXPECT_EQ(MakeDefaultDictionaryPath(c.module.c_str(), c.separator, c.cp,
                                        out, sizeof(out)),
              c.ok);
    EXPECT_EQ(std::string(out), c.path);
  }
}

// Creates root/share/lexora/dmlex.dic, or removes root/share.
void SetInstalled(const std::string& root, bool present) {
  // All cases share one folder, so the share tree is removed first and each case starts from a
  // known state.
  std::filesystem::remove_all(root + "/share");
  if (!present) return;
  std::filesystem::create_directories(root + "/share/lexora");
  test::WriteBytes(root + "/share/lexora/dmlex.dic", "");
}

// Taken relative to the module's folder and joined without being normalized, as the expected
// dir/bin/../share/lexora/dmlex.dic shows.
const char kInstalled[] = "../share/lexora/dmlex.dic";

// Where a tool or library that finds its own default dictionary looks.
TEST(DefaultPathTest, ChooseDefaultDictionary) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/bin");
  // The module file itself is never created; only its path and the installed file's existence vary
  // between cases.
  const std::string tool = dir.path() + "/bin/lexora";
  const std::string ownFolder = dir.path() + "/bin/dmlex.dic";
  struct Case {
    const char* name;
    const char* overridePath;
    std::string module;
    bool present;  // whether share/lexora/dmlex.dic exists
    const char* installed;
    std::string path;
  };
  // The cases rank the choices: a non-empty override, then the installed path when its file
  // exists, then dmlex.dic in the module's folder; an empty module path or one without a folder
  // gives an empty result.
  const Case cases[] = {
      {"override_wins", "/x/y.dic", tool, true, kInstalled, "/x/y.dic"},
      {"empty_override_is_none", "", tool, false, kInstalled, ownFolder},
      {"installed_when_it_exists", nullptr, tool, true, kInstalled,
       dir.path() + "/bin/../share/lexora/dmlex.dic"},
      {"own_folder_without_installed", nullptr, tool, false, kInstalled,
       ownFolder},
      {"no_installed_path", nullptr, tool, true, nullptr, ownFolder},
      {"empty_installed_path", nullptr, tool, true, "", ownFolder},
      {"unknown_module", nullptr, "", true, kInstalled, ""},
      {"module_without_folder", nullptr, "lexora", true, kInstalled, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetInstalled(dir.path(), c.present);
    EXPECT_EQ(ChooseDefaultDictionary(c.overridePath, c.module, '/', 65001,
                                      c.installed),
              c.path);
  }
}

}  // namespace
}  // namespace lexora
