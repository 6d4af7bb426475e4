// Conversions of the platform layer's text helpers.
#include <gtest/gtest.h>

#include <string>

#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace lexora {
namespace {

using namespace std::string_literals;

// A BSTR made straight from code-page text holds the units CodePageToWide
// gives, whether the text is ASCII (copied unit for byte) or not, and
// wherever a byte of 0x80 or above lies relative to the runs of eight
// bytes that the ASCII test reads at once.
TEST(CodePageToBstrTest, HoldsWhatCodePageToWideGives) {
  struct Case {
    const char* name;
    unsigned int cp;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", 1252, ""},
      {"ascii_short", 1252, "genus"},
      {"ascii_eight", 1252, "abcdefgh"},
      {"ascii_long", 1252, "the act of looking a word up; a search"},
      {"nul_inside", 1252, "a\0b"s},
      {"high_first", 1252, "\x80uro"},
      {"high_in_first_eight", 1252, "caf\xe9 au lait"},
      {"high_after_eight", 1252, "abcdefgh\x9f"},
      {"high_in_tail", 1252, "abcdefghijklmnop\x93q\x94"},
      {"double_byte", 936, "a\xD6\xD0\xCE\xC4z"},
      {"double_byte_lead_at_end", 936, "abcdefghi\xD6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string wide =
        platform::CodePageToWide(c.cp, c.bytes.data(), c.bytes.size());
    BSTR s = CodePageToBstr(c.cp, c.bytes.data(), c.bytes.size());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(s), SysStringLen(s)),
              wide);
    EXPECT_EQ(s[SysStringLen(s)], 0);
    SysFreeString(s);
  }
}

}  // namespace
}  // namespace lexora
