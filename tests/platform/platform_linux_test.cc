// The platform layer outside Windows: BSTRs, code pages, module path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/module_path.h"

namespace lexora::platform {
namespace {

using namespace std::string_literals;

// SysAllocStringLen keeps all the characters it is given, even with a NUL among them, stores a
// byte count in the four bytes before the pointer, and adds one more NUL.
TEST(BstrTest, LengthPrefixAndEmbeddedNuls) {
  const std::u16string text = u"a\0b"s;
  BSTR s = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(std::u16string(s, 3), text);
  EXPECT_EQ(s[3], 0) << "a NUL follows the characters";
  uint32_t prefix;
  // The prefix is copied out of the four bytes before the returned pointer; for 3 UTF-16 units it
  // holds 6.
  std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
  EXPECT_EQ(prefix, 6u) << "the prefix counts bytes";
  SysFreeString(s);

  // With a null source the string is still allocated and filled with zeros; the five units checked
  // are the four characters and the closing NUL.
  BSTR z = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(std::u16string(z, 5), std::u16string(5, u'\0'));
  SysFreeString(z);

  // SysAllocString counts characters up to the first NUL.
  BSTR c = SysAllocString(u"word");
  EXPECT_EQ(SysStringLen(c), 4u);
  SysFreeString(c);

  // Each of the three accepts null: allocating from null gives null, the length of null is 0, and
  // freeing null returns.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

// The code page this test program finds when it starts with
// LEXORA_CODEPAGE set to value (unset when null), and then sets it to
// later (when not null): a child of it runs CodePageChild.Tell.
unsigned int CodePageOfAChild(const char* value, const char* later = nullptr) {
  // env -u removes any LEXORA_CODEPAGE this process has, so the child sees only the value given
  // here, and the marker variable makes CodePageChild.Tell run instead of skipping.
  std::string command = "env -u LEXORA_CODEPAGE LEXORA_TEST_CODEPAGE_CHILD=1";
  // The value goes to the shell inside single quotes; none of the test values holds a quote.
  if (value != nullptr) command += " LEXORA_CODEPAGE='" + std::string(value) + "'";
  if (later != nullptr) command += " LEXORA_TEST_CODEPAGE_LATER='" + std::string(later) + "'";
  // /proc/<pid>/exe starts this same test program again, filtered to the one child test, with
  // stderr joined to the pipe.
  command += " /proc/" + std::to_string(getpid()) +
             "/exe --gtest_filter=CodePageChild.Tell 2>&1";
  FILE* child = popen(command.c_str(), "r");
  // 0 means no answer: popen failed or the output had no "code page: " line, and no case expects
  // 0.
  if (child == nullptr) return 0;
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, child)) > 0) out.append(buffer, n);
  pclose(child);
  const size_t at = out.find("code page: ");
  // 11 is the length of "code page: ", so atoi reads the number after it; "code page: 936\n" gives
  // 936.
  return at == std::string::npos ? 0 : static_cast<unsigned int>(std::atoi(out.c_str() + at + 11));
}

// What a child of CodePageOfAChild does.
TEST(CodePageChild, Tell) {
  // Skipped in a normal run; only a child started by CodePageOfAChild has the marker.
  if (std::getenv("LEXORA_TEST_CODEPAGE_CHILD") == nullptr) GTEST_SKIP();
  // The first call, made before the environment changes.
  unsigned int cp = AnsiCodePage();
  if (const char* later = std::getenv("LEXORA_TEST_CODEPAGE_LATER")) {
    setenv("LEXORA_CODEPAGE", later, 1);
    unsigned int seen = 0;
    // A new thread reads the code page after the change; if its answer differs from this thread's,
    // 0 is printed, and the parent's comparison fails.
    std::thread([&] { seen = AnsiCodePage(); }).join();
    if (seen != AnsiCodePage()) seen = 0;
    cp = seen;
  }
  std::printf("code page: %u\n", cp);
}

TEST(CodePageTest, AnsiCodePageFromTheEnvironmentAtTheStart) {
  // With the variable unset, the answer is 1252.
  EXPECT_EQ(CodePageOfAChild(nullptr), 1252u);
  struct Case {
    const char* value;
    unsigned int cp;
  };
  // Only a whole decimal number naming a supported page is taken; an empty value, letters, a sign,
  // trailing characters, an unsupported page (4242) and a number too large for unsigned int all
  // give 1252.
  const Case cases[] = {{"936", 936},  {"1252", 1252}, {"", 1252},
                        {"abc", 1252}, {"-936", 1252}, {"936x", 1252},
                        {"4242", 1252}, {"99999999999", 1252}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CodePageOfAChild(c.value), c.cp);
  }
}

// Found once per process: a change of the environment later is not seen,
// by any thread.
TEST(CodePageTest, FoundOncePerProcess) {
  // The child's first call finds 936; it then sets 1252, and both of its threads still answer 936.
  // The second line shows the same for the default 1252.
  EXPECT_EQ(CodePageOfAChild("936", "1252"), 936u);
  EXPECT_EQ(CodePageOfAChild(nullptr, "936"), 1252u);
}

// Each of the 256 bytes maps to one UTF-16 unit and back with nothing lost; the known table shows
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D mapped to the C1 control with the same number.
TEST(CodePageTest, Table1252RoundTripsEveryByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char byte = static_cast<char>(b);
    const std::u16string wide = CodePageToWide(1252, &byte, 1);
    ASSERT_EQ(wide.size(), 1u);
    // lossy starts true, so the check shows that WideToCodePage cleared it.
    bool lossy = true;
    EXPECT_EQ(WideToCodePage(1252, reinterpret_cast<const OLECHAR*>(wide.data()),
                             1, &lossy),
              std::string(1, byte));
    EXPECT_FALSE(lossy);
  }
  const struct {
    unsigned char byte;
    char16_t unit;
  } known[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
               {0x90, 0x0090}, {0x9D, 0x009D}, {0x92, 0x2019}, {0x9F, 0x0178},
               {0xE9, 0x00E9}, {0xA0, 0x00A0}};
  for (const auto& k : known) {
    SCOPED_TRACE(k.byte);
    const char byte = static_cast<char>(k.byte);
    EXPECT_EQ(CodePageToWide(1252, &byte, 1), std::u16string(1, k.unit));
  }
}

TEST(CodePageTest, UnrepresentableCharacters) {
  struct Case {
    const char* name;
    unsigned int cp;
    std::u16string wide;
    std::string bytes;
    bool lossy;
  };
  // A character that 1252 lacks becomes "?", unless a close character exists (U+2010 gives "-"); a
  // ligature or a surrogate pair is one character and gives one "?", and a NUL is converted, not
  // taken as the end.
  const Case cases[] = {
      {"cjk_in_1252", 1252, u"a\u4e2db", "a?b", true},
      {"c1_control_without_1252_byte", 1252, u"\u0080", "?", true},
      {"close_character", 1252, u"\u2010", "-", true},
      {"several_characters_not_taken", 1252, u"\ufb01", "?", true},
      {"astral_is_one_character", 1252, u"\U0001F600", "?", true},
      {"unpaired_surrogate", 1252, u"x\xD800y"s, "x?y", true},
      {"nul_converted", 1252, u"a\0b"s, "a\0b"s, false},
      {"cjk_in_936", 936, u"\u4e2d\u6587", "\xD6\xD0\xCE\xC4", false},
      {"euro_in_936", 936, u"\u20ac", "\x80", false},
      {"thai_absent_in_936", 936, u"x\u0e01", "x?", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // lossy starts as the opposite of the expected value, so the check shows that the call wrote
    // it.
    bool lossy = !c.lossy;
    EXPECT_EQ(WideToCodePage(c.cp, reinterpret_cast<const OLECHAR*>(c.wide.data()),
                             c.wide.size(), &lossy),
              c.bytes);
    EXPECT_EQ(lossy, c.lossy);
  }
}

TEST(CodePageTest, DoubleByteToWide) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string wide;
  };
  // An undefined byte or a cut pair becomes one U+FFFD; when an ASCII byte follows a lead byte,
  // only the lead byte is replaced, so "\x81\x30x" gives U+FFFD, "0", "x".
  const Case cases[] = {
      {"pairs", "a\xD6\xD0\xCE\xC4z", u"a\u4e2d\u6587z"},
      {"undefined_byte", "\xFF" "a", u"\ufffda"},
      {"lead_byte_at_end", "a\xD6", u"a\ufffd"},
      {"lead_byte_before_ascii_keeps_it", "\x81\x30x", u"\ufffd0x"},
      {"nul_kept", "a\0b"s, u"a\0b"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodePageToWide(936, c.bytes.data(), c.bytes.size()), c.wide);
  }
}

TEST(CodePageTest, LeadBytes) {
  EXPECT_TRUE(IsDoubleByteCodePage(936));
  EXPECT_FALSE(IsDoubleByteCodePage(1252));
  EXPECT_TRUE(IsCodePageSupported(936));
  EXPECT_TRUE(IsCodePageSupported(1252));
  EXPECT_FALSE(IsCodePageSupported(4242));
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const unsigned char c = static_cast<unsigned char>(b);
    // In 936 the lead bytes are exactly 0x81 to 0xFE; 1252 and 65001 have none.
    EXPECT_EQ(IsLeadByte(936, c), b >= 0x81 && b <= 0xFE);
    EXPECT_FALSE(IsLeadByte(1252, c));
    EXPECT_FALSE(IsLeadByte(65001, c));
  }
}

TEST(ModulePathTest, NamesTheExecutableHoldingTheCode) {
  char exe[4096];
  // readlink adds no NUL, so the length it returns builds the expected string; one byte of the
  // buffer is kept spare.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  ASSERT_GT(n, 0);
  const std::string want(exe, static_cast<size_t>(n));

  char buf[4096];
  // When the buffer has room, the return is the length of the path without its NUL.
  EXPECT_EQ(ModuleFileName(buf, sizeof(buf)), want.size());
  EXPECT_EQ(std::string(buf), want);

  // Cut to size - 1 bytes, and size returned, as Windows does.
  char small[5];
  EXPECT_EQ(ModuleFileName(small, sizeof(small)), sizeof(small));
  EXPECT_EQ(std::string(small), want.substr(0, 4));

  EXPECT_EQ(PathSeparator(), '/');
  // On Linux a UTF-16 path becomes UTF-8: the 8 units of "/d/é.dic" give é as the two bytes C3 A9.
  EXPECT_EQ(PathFromWide(reinterpret_cast<const OLECHAR*>(u"/d/\u00e9.dic"), 8),
            "/d/\xC3\xA9.dic");
}

}  // namespace
}  // namespace lexora::platform
