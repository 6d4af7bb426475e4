// The Windows side of the platform layer: code pages through the system's
// conversions and the file name of the module holding the code. (UTF-8 is
// portable code, tested with the component on every platform.)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/codepage.h"
#include "platform/module_path.h"

namespace lexora::platform {
namespace {

using namespace std::string_literals;

std::string ToCp(unsigned int cp, const std::u16string& s, bool* lossy) {
  return WideToCodePage(cp, reinterpret_cast<const OLECHAR*>(s.data()),
                        s.size(), lossy);
}

TEST(WindowsCodePageTest, ConversionsBothWays) {
  struct Case {
    const char* name;
    unsigned int cp;
    std::u16string wide;
    std::string bytes;
    bool lossy;
  } cases[] = {
      {"1252 high bytes", 1252, u"caf\u00e9 \u20ac", "caf\xE9 \x80", false},
      {"1252 keeps NULs", 1252, u"a\0b"s, "a\0b"s, false},
      {"1252 cannot hold CJK", 1252, u"x\u4e2d", "x?", true},
      {"936 double bytes", 936, u"\u4e2d\u6587a", "\xD6\xD0\xCE\xC4" "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool lossy = !c.lossy;
    EXPECT_EQ(ToCp(c.cp, c.wide, &lossy), c.bytes);
    EXPECT_EQ(lossy, c.lossy);
    if (!c.lossy) {
      EXPECT_EQ(CodePageToWide(c.cp, c.bytes.data(), c.bytes.size()), c.wide);
    }
  }
  EXPECT_EQ(ToCp(1252, u"", nullptr), "");
  EXPECT_EQ(CodePageToWide(1252, "", 0), u"");
}

TEST(WindowsCodePageTest, LeadBytesAndSupport) {
  for (int b = 0; b < 256; ++b) {
    const unsigned char c = static_cast<unsigned char>(b);
    EXPECT_EQ(IsLeadByte(936, c), b >= 0x81 && b <= 0xFE) << b;
    EXPECT_FALSE(IsLeadByte(1252, c)) << b;
  }
  EXPECT_TRUE(IsDoubleByteCodePage(936));
  EXPECT_FALSE(IsDoubleByteCodePage(1252));
  EXPECT_TRUE(IsCodePageSupported(936));
  EXPECT_TRUE(IsCodePageSupported(1252));
  EXPECT_FALSE(IsCodePageSupported(12345));
  EXPECT_EQ(AnsiCodePage(), GetACP());
}

TEST(WindowsModulePathTest, NamesTheModuleHoldingTheCode) {
  // The platform layer is linked into this program, so the program is
  // the module here (in Lexora.DLL it is the DLL).
  char want[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, want, MAX_PATH);
  ASSERT_GT(n, 0u);
  char buf[MAX_PATH];
  EXPECT_EQ(ModuleFileName(buf, sizeof buf), n);
  EXPECT_STREQ(buf, want);

  char small[5];
  EXPECT_EQ(ModuleFileName(small, sizeof small), sizeof small);
  EXPECT_EQ(std::string(small), std::string(want, 4));
  EXPECT_EQ(ModuleFileName(small, 0), 0u);

  EXPECT_EQ(PathSeparator(), '\\');
  const std::u16string path = u"C:\\d\\\u00e9.dic";
  EXPECT_EQ(PathFromWide(reinterpret_cast<const OLECHAR*>(path.data()), path.size()),
            ToCp(GetACP(), path, nullptr));
}

}  // namespace
}  // namespace lexora::platform
