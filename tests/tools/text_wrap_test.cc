// Breaking the lines of lexora lookup to a terminal's width.
#include "tools/text_wrap.h"

#include <gtest/gtest.h>

#include <string>

namespace lexora::tools {
namespace {

struct WrapCase {
  const char* name;
  std::string text;
  // The two indents are blanks before the first line and before each later line, and the width
  // counts terminal columns. In breaks_at_blanks_which_it_drops, indent 2 gives "  one two three
  // four" (20 columns) and hanging 4 gives "    five six seven".
  int indent, hanging, width;
  std::string wrapped;
};

// Each WrapCase in the list below runs once as its own named test.
class WrapLineTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLineTest, Wraps) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(WrapLine(c.text, c.indent, c.hanging, c.width), c.wrapped);
}

// Two characters of a wide script (U+4E2D, U+6587) and a combining acute
// accent (U+0301).
const std::string kZhong = "\xE4\xB8\xAD";
const std::string kWen = "\xE6\x96\x87";
const std::string kAcute = "\xCC\x81";

// n wide characters, U+4E2D and U+6587 by turns, from the start-th on.
std::string Wide(int start, int n) {
  std::string s;
  // Pattern choice goes by the absolute index, not by the position in s, so Wide(0, 9) + Wide(9,
  // 2) equals Wide(0, 11). At 2 columns each, indent 2 plus "n." plus 9 wide characters is exactly
  // 22, and the last 2 move to the next line.
  for (int i = start; i < start + n; ++i) s += i % 2 == 0 ? kZhong : kWen;
  return s;
}

// In the case with width 0, the text stays on one line with only the first indent. In
// long_word_cut_between_characters, a continuation line holds 20 - 4 = 16 letters. In
// combining_mark_stays_with_its_letter, e plus U+0301 takes one column, so "cafe" with its accent
// is 4 columns and " 1234567890123456" no longer fits. With width 16, the 5 + 1 + 12 = 18 invalid
// bytes count one column each, so they break at the blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLineTest,
    ::testing::Values(
        WrapCase{"not_a_terminal", "a b c d e f g h i j k l m n o p q r s",
                 2, 4, 0, "  a b c d e f g h i j k l m n o p q r s"},
        WrapCase{"fits_as_it_is", "n.a  wild dog;", 2, 4, 20,
                 "  n.a  wild dog;"},
        WrapCase{"fits_exactly", "123456789 123456789", 1, 3, 20,
                 " 123456789 123456789"},
        WrapCase{"breaks_at_blanks_which_it_drops",
                 "one two three four five six seven", 2, 4, 20,
                 "  one two three four\n    five six seven"},
        WrapCase{"blanks_at_the_end_dropped", "one two three four   ", 2, 4,
                 20, "  one two three four"},
        WrapCase{"blanks_at_the_start_kept", "  one", 0, 2, 20, "  one"},
        WrapCase{"long_word_cut_between_characters",
                 "a abcdefghijklmnopqrstuvwxyz", 2, 4, 20,
                 "  a\n    abcdefghijklmnop\n    qrstuvwxyz"},
        WrapCase{"wide_characters_take_two_columns_and_break_anywhere",
                 "n." + Wide(0, 11), 2, 4, 22,
                 "  n." + Wide(0, 9) + "\n    " + Wide(9, 2)},
        WrapCase{"combining_mark_stays_with_its_letter",
                 "caf" + std::string("e") + kAcute + " 1234567890123456", 0,
                 2, 20, "cafe" + kAcute + "\n  1234567890123456"},
        WrapCase{"too_narrow_to_break", "one two three four five", 2, 4, 19,
                 "  one two three four five"},
        WrapCase{"invalid_utf8_one_column_a_byte",
                 std::string(5, '\xFF') + " " + std::string(12, '\xFF'), 0,
                 0, 16, std::string(5, '\xFF') + "\n" + std::string(12, '\xFF')}),
    [](const ::testing::TestParamInfo<WrapCase>& info) {
      // The case name becomes the test name, so it must keep to letters, digits and underscores.
      return std::string(info.param.name);
    });

// A wide character counts 2, a combining mark 0, and any other character 1.
TEST(CharacterColumnsTest, WideCombiningAndOthers) {
  EXPECT_EQ(CharacterColumns(U'a'), 1);
  EXPECT_EQ(CharacterColumns(U'\u00E9'), 1);
  EXPECT_EQ(CharacterColumns(U'\u4E2D'), 2);
  EXPECT_EQ(CharacterColumns(U'\uAC00'), 2);
  EXPECT_EQ(CharacterColumns(U'\uFF01'), 2);
  EXPECT_EQ(CharacterColumns(U'\U00020000'), 2);
  EXPECT_EQ(CharacterColumns(U'\u0301'), 0);
}

}  // namespace
}  // namespace lexora::tools
