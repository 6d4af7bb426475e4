// UTF-8 and UTF-16: the same answers on every platform, invalid input
// included.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace lexora::platform {
namespace {

using namespace std::string_literals;

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string wide;
};

TEST(Utf8Test, DecodeAndEncode) {
  const Utf8Case valid[] = {
      {"ascii", "run", u"run"},
      {"two_three_four_bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
       u"\u00e9\u4e2d\U0001F600"},
      {"nul", "a\0b"s, u"a\0b"s},
      {"empty", "", u""},
  };
  for (const Utf8Case& c : valid) {
    SCOPED_TRACE(c.name);
    // Each valid case goes both ways, so the astral character is a surrogate pair on the UTF-16
    // side and four bytes on the UTF-8 side.
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
  }
}

TEST(Utf8Test, InvalidInputBecomesReplacementCharacters) {
  // Each bad sequence becomes U+FFFD: an overlong two-byte form gives one per byte (two for C0
  // AF), a cut or invalid three- or four-byte form gives one for the whole, and decoding starts
  // again at the next byte.
  const Utf8Case invalid[] = {
      {"lone_continuation", "a\x80z", u"a\ufffdz"},
      {"overlong", "\xC0\xAFz", u"\ufffd\ufffdz"},
      {"overlong_three_bytes", "\xE0\x80\xAFz", u"\ufffdz"},
      {"cut_sequence", "\xE4\xB8z", u"\ufffdz"},
      {"cut_at_end", "a\xF0\x9F", u"a\ufffd"},
      {"encoded_surrogate", "\xED\xA0\x80z", u"\ufffdz"},
      {"above_u10ffff", "\xF4\x90\x80\x80z", u"\ufffdz"},
      {"latin1_byte", "caf\xE9", u"caf\ufffd"},
  };
  for (const Utf8Case& c : invalid) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
  }
  // An unpaired surrogate in UTF-16 is written as the UTF-8 of U+FFFD (EF BF BD), whether it is
  // high or low and wherever it stands.
  const Utf8Case unpaired[] = {
      {"low_surrogate", "a\xEF\xBF\xBD", u"a\xDC00"s},
      {"high_surrogate_at_end", "\xEF\xBF\xBD", u"\xD800"s},
      {"high_surrogate_before_letter", "\xEF\xBF\xBDx", u"\xD800x"s},
  };
  for (const Utf8Case& c : unpaired) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
  }
}

TEST(Utf8Test, AppendOneCodePoint) {
  const struct {
    const char* name;
    char32_t c;
    const char* utf8;
  } cases[] = {
      {"ascii", U'a', "a"},
      {"two_bytes", U'\u00e9', "\xC3\xA9"},
      {"three_bytes", U'\u20ac', "\xE2\x82\xAC"},
      {"four_bytes", U'\U0001F600', "\xF0\x9F\x98\x80"},
      {"surrogate", 0xD800, "\xEF\xBF\xBD"},
      {"above_u10ffff", 0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // out starts with "x" to show that AppendUtf8 appends and does not replace; a surrogate, or a
    // value above U+10FFFF, is written as U+FFFD.
    std::string out = "x";
    AppendUtf8(&out, c.c);
    EXPECT_EQ(out, std::string("x") + c.utf8);
  }
}

}  // namespace
}  // namespace lexora::platform
