// The Windows side of the platform layer: code pages through the system's
// conversions, UTF-8 by our own code (the same answers as elsewhere), and
// the file name of the module holding the code.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/codepage.h"
#include "platform/module_path.h"

namespace lexora::platform {
namespace {

using namespace std::string_literals;

// Converts a UTF-16 string through WideToCodePage by viewing its char16_t data as OLECHAR; lossy
// may be nullptr, as the empty-string check below passes it.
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
    // Starts as the opposite of the expected value, so the check after the call only passes if the
    // conversion really wrote the flag.
    bool lossy = !c.lossy;
    EXPECT_EQ(ToCp(c.cp, c.wide, &lossy), c.bytes);
    EXPECT_EQ(lossy, c.lossy);
    // Only lossless cases are converted back; "x?" could not give back the CJK character it
    // replaced.
    if (!c.lossy) {
      EXPECT_EQ(CodePageToWide(c.cp, c.bytes.data(), c.bytes.size()), c.wide);
    }
  }
  // Empty input gives empty output in both directions.
  EXPECT_EQ(ToCp(1252, u"", nullptr), "");
  EXPECT_EQ(CodePageToWide(1252, "", 0), u"");
}

TEST(WindowsCodePageTest, LeadBytesAndSupport) {
  for (int b = 0; b < 256; ++b) {
    const unsigned char c = static_cast<unsigned char>(b);
    // Every one of the 256 byte values is checked: in 936 exactly 0x81 through 0xFE lead a
    // double-byte character, and in 1252 no byte does.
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

TEST(WindowsUtf8Test, SameAnswersAsEveryPlatform) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string wide;
  };
  const Case valid[] = {
      {"ascii", "run", u"run"},
      {"two_three_four_bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
       u"\u00e9\u4e2d\U0001F600"},
      {"nul", "a\0b"s, u"a\0b"s},
  };
  for (const Case& c : valid) {
    SCOPED_TRACE(c.name);
    // Valid text must round-trip both ways; the s suffix keeps the embedded NUL inside the string.
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
  }
  const Case invalid[] = {
      {"lone_continuation", "a\x80z", u"a\ufffdz"},
      {"overlong", "\xC0\xAFz", u"\ufffd\ufffdz"},
      {"cut_sequence", "\xE4\xB8z", u"\ufffdz"},
      {"cut_at_end", "a\xF0\x9F", u"a\ufffd"},
      {"encoded_surrogate", "\xED\xA0\x80z", u"\ufffdz"},
      {"above_u10ffff", "\xF4\x90\x80\x80z", u"\ufffdz"},
      {"latin1_byte", "caf\xE9", u"caf\ufffd"},
  };
  // Bad input is checked one way only. "\xC0\xAFz" gives two U+FFFD (one per byte), while the cut
  // prefix "\xE4\xB8" gives a single U+FFFD before the z.
  for (const Case& c : invalid) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
  }
  // A lone low or lone high surrogate becomes the three UTF-8 bytes of U+FFFD.
  EXPECT_EQ(WideToUtf8(u"a\xDC00"s), "a\xEF\xBF\xBD");
  EXPECT_EQ(WideToUtf8(u"\xD800"s), "\xEF\xBF\xBD");
}

TEST(WindowsModulePathTest, NamesTheModuleHoldingTheCode) {
  // The platform layer is linked into this program, so the program is
  // the module here (in Lexora.DLL it is the DLL).
  char want[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, want, MAX_PATH);
  ASSERT_GT(n, 0u);
  char buf[MAX_PATH];
  // ModuleFileName must return the same length as the system call, without the NUL, and the same
  // path.
  EXPECT_EQ(ModuleFileName(buf, sizeof buf), n);
  EXPECT_STREQ(buf, want);

  char small[5];
  // A five-byte buffer gets the first four characters and a terminator, and the return value
  // equals the buffer size.
  EXPECT_EQ(ModuleFileName(small, sizeof small), sizeof small);
  EXPECT_EQ(std::string(small), std::string(want, 4));
  // A buffer size of zero returns 0.
  EXPECT_EQ(ModuleFileName(small, 0), 0u);

  EXPECT_EQ(PathSeparator(), '\\');
  const std::u16string path = u"C:\\d\\\u00e9.dic";
  // PathFromWide must give the same bytes as converting the path through the ANSI code page.
  EXPECT_EQ(PathFromWide(reinterpret_cast<const OLECHAR*>(path.data()), path.size()),
            ToCp(GetACP(), path, nullptr));
}

}  // namespace
}  // namespace lexora::platform
