// The part-of-speech table that the formatter and the source format share.
#include "format/part_of_speech.h"

#include <gtest/gtest.h>

#include <string_view>

namespace lexora::test {
namespace {

TEST(PartOfSpeechTableTest, EveryMarkerHasItsAbbreviation) {
  const char* want[] = {"n.",   "v.",   "a.",    "ad.",   "vi.",
                        "vt.",  "pl.",  "vbl.",  "int.",  "art.",
                        "aux.", "num.", "conj.", "prep.", "pron.",
                        "st.",  "adj.", "adv.",  "pr.",   "abbr."};
  for (int m = 1; m <= 20; ++m) EXPECT_STREQ(PartOfSpeechAbbreviation(m), want[m - 1]);
  EXPECT_EQ(PartOfSpeechAbbreviation(0), nullptr);
  EXPECT_EQ(PartOfSpeechAbbreviation(21), nullptr);
  // A row that no marker selects.
  EXPECT_EQ(kPartOfSpeechTable.back(), std::string_view("infml."));
}

}  // namespace
}  // namespace lexora::test
