// Whether a head word can be looked up, as WhyHeadWordUnreachable judges
// it, against what the dictionary object answers: every first byte of a
// head word in each code page lexora build is used with, the byte alone
// and followed by letters, stored in one file and looked up exactly by the
// text it shows. (The object takes its code page from LEXORA_CODEPAGE
// here, which is why this lives with the tests of one platform.)
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/dictionary.h"
#include "format/format.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "tests/util/test_util.h"
#include "writer/head_word_rules.h"

namespace lexora {
namespace {

class CodePageVariable {
 public:
  explicit CodePageVariable(unsigned cp) {
    if (const char* old = std::getenv("LEXORA_CODEPAGE")) old_ = old;
    had_ = std::getenv("LEXORA_CODEPAGE") != nullptr;
    setenv("LEXORA_CODEPAGE", std::to_string(cp).c_str(), 1);
  }
  ~CodePageVariable() {
    if (had_)
      setenv("LEXORA_CODEPAGE", old_.c_str(), 1);
    else
      unsetenv("LEXORA_CODEPAGE");
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Whether an exact look-up of the head word's own text answers with its
// entry.
bool FoundByItsText(CDictionary& d, const std::string& head, unsigned cp) {
  const std::u16string text =
      platform::CodePageToWide(cp, head.data(), head.size());
  UniqueBstr word(SysAllocStringLen(
      reinterpret_cast<const OLECHAR*>(text.data()),
      static_cast<unsigned>(text.size())));
  if (d.Lookup(word.get(), 1) != S_OK) return false;
  const unsigned char* r = d.LastResult();
  if (r == nullptr || d.LastResultLength() < 4) return false;
  const size_t hl = r[3];
  return static_cast<size_t>(d.LastResultLength()) >= 4 + hl &&
         std::string(reinterpret_cast<const char*>(r + 4), hl) == head;
}

class HeadWordReachTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(HeadWordReachTest, TheRuleSaysWhatALookUpFinds) {
  const unsigned cp = GetParam();
  ASSERT_TRUE(platform::IsCodePageSupported(cp));
  std::vector<WriterEntry> entries;
  for (int b = 1; b < 256; ++b) {
    const std::string first(1, static_cast<char>(b));
    entries.push_back(test::Entry(first, "\x01one byte"));
    entries.push_back(test::Entry(first + "qz", "\x01with letters"));
  }
  test::TempDir dir;
  WriterOptions options;
  options.codePage = static_cast<uint16_t>(cp);
  const std::string path = test::WriteDictFile(dir, "all.dic", entries,
                                               options);
  CodePageVariable variable(cp);
  CDictionary d;
  UniqueBstr bstrPath(SysAllocStringLen(
      reinterpret_cast<const OLECHAR*>(
          platform::Utf8ToWide(path).data()),
      static_cast<unsigned>(platform::Utf8ToWide(path).size())));
  ASSERT_EQ(d.Open(bstrPath.get()), S_OK);
  int reachable = 0;
  for (const WriterEntry& e : entries) {
    const std::string why = WhyHeadWordUnreachable(e.headWord, cp);
    SCOPED_TRACE("code page " + std::to_string(cp) + ", head word " +
                 test::EscapeBytes(e.headWord) + ": " + why);
    EXPECT_EQ(FoundByItsText(d, e.headWord, cp), why.empty());
    reachable += why.empty();
  }
  // ASCII at least (but the NUL, which no head word holds) is reached.
  EXPECT_GE(reachable, 2 * 127);
}

INSTANTIATE_TEST_SUITE_P(CodePages, HeadWordReachTest,
                         ::testing::Values(1250u, 1251u, 1252u, 1253u, 936u));

TEST(HeadWordRulesTest, TheIssuesExamplesAreRefusedWithTheirReason) {
  struct Case {
    unsigned cp;
    const char* utf8;
    const char* begins;
  };
  const Case cases[] = {
      {1250, "\xC5\x81\xC3\xB3\x64\xC5\xBA", "U+0141"},  // Łódź
      {1251, "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE", "U+0441"},  // слово
      {1253, "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "U+0391"},  // Αθήνα
      {936, "\xE4\xB8\xAD\xE6\x96\x87", "U+4E2D"},                    // 中文
      {1252, "\xC3\xBF" "es", "U+00FF"},                              // ÿes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::u16string w = platform::Utf8ToWide(c.utf8);
    const std::string bytes = platform::WideToCodePage(
        c.cp, reinterpret_cast<const OLECHAR*>(w.data()), w.size());
    const std::string why = WhyHeadWordUnreachable(bytes, c.cp);
    EXPECT_NE(why.find(c.begins), std::string::npos) << why;
  }
  EXPECT_EQ(WhyHeadWordUnreachable("caf\xE9", 1252), "");
  EXPECT_EQ(WhyHeadWordUnreachable("\xC9" "clair", 1252), "");
  EXPECT_EQ(WhyHeadWordUnreachable("", 1252), "");
  // A lead byte of code page 936 with nothing after it is no text.
  EXPECT_NE(WhyHeadWordUnreachable("a\xD6", 936).find("no text"),
            std::string::npos);
}

}  // namespace
}  // namespace lexora
