// The compiler and its inverse: build, dump and build again gives the same
// bytes; long texts move to the extended text; what cannot be stored is
// refused with the source line and the head word.
#include "writer/compiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "format/format.h"
#include "reader/dict_check.h"
#include "reader/dict_reader.h"

namespace lexora {
namespace {

// Expects the build to succeed and reports each error as a test failure. Notes go to the caller's
// vector when one is given, and otherwise to a vector that is thrown away.
std::string Compile(const std::string& source,
                    const BuildSettings& settings = BuildSettings(),
                    std::vector<std::string>* notes = nullptr) {
  std::string file;
  std::vector<std::string> errors, ignored;
  EXPECT_TRUE(CompileSource(source, "src", settings, &file, &errors,
                            notes ? notes : &ignored));
  for (const std::string& e : errors) ADD_FAILURE() << e;
  return file;
}

// Code page 0 is passed when the caller names none. A successful dump must give no warnings.
std::string Dump(const std::string& file, unsigned cp = 0) {
  std::string source, error;
  std::vector<std::string> warnings;
  EXPECT_TRUE(DumpDictionary(file, cp, &source, &warnings, &error)) << error;
  EXPECT_TRUE(warnings.empty());
  return source;
}

// Builds a head word "ctrl" with 32 lines, each holding one byte from 0 to 31 as a \xNN escape
// between x and y, plus an extended line with escaped bytes. This checks that dumping escapes
// every control byte again.
std::string EveryControlByte() {
  std::string s = "ctrl\n";
  for (int b = 0; b < 32; ++b) {
    char esc[8];
    std::snprintf(esc, sizeof esc, "\\x%02x", b);
    s += std::string("  - x") + esc + "y\n";
  }
  return s + "  = ext \\x01\\x1a\\x1e\\x1f end\n";
}

TEST(CompilerTest, BuildDumpBuildGivesTheSameBytes) {
  const std::string zh = "\xE4\xB8\xAD\xE6\x96\x87";  // two characters
  // Each of these head words has seven letters, so with the one-byte head length the contents come
  // to 1 + 7 + 501 = 509, 1 + 7 + 247 = 255 and 1 + 7 + 246 = 254 bytes: the largest entry and the
  // two sizes on either side of the one-to-two-byte length prefix change.
  std::string longest = "longest\n  - " + std::string(509 - 8, 'x') + "\n";
  std::string twoByte = "twobyte\n  - " + std::string(255 - 8, 'y') + "\n";
  std::string oneByte = "onebyte\n  - " + std::string(254 - 8, 'z') + "\n";
  // Covers a duplicate head word differing only in case, a head word starting with a digit, an
  // empty extended text, and an escaped trailing blank.
  const std::string common =
      "hello\n  /he'lou/\n  n. greeting...;\n  v. hail\n  = ext of hello\n"
      "Hello\n  n. the same word again\n"
      "3D\n  a. three-dimensional\n"
      "about\n  =\n"
      "ab\\x20\n  - trailing blank\n" +
      longest + twoByte + oneByte + EveryControlByte();
  struct Case {
    const char* name;
    std::string source;
  };
  const Case cases[] = {
      {"kind 1, 1252", "%kind 1\n%codepage 1252\n" + common +
                           "caf\xC3\xA9\n  n. coffee \xE2\x82\xAC\n"},
      {"kind 0 with a preamble", "%kind 0\n%preamble 2\n" +
                                     std::string("plain\n  n. text\n") +
                                     longest + twoByte + oneByte},
      {"kind 1, 936", "%codepage 936\n" + common + "zh\n  /" + zh +
                          "/\n  n. " + zh + "\n  = " + zh + zh + "\n"},
      {"empty", "%kind 1\n"},
      {"empty head word", "%kind 0\n\\e\n  - none\nab\n  - x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Compile(c.source);
    // Whatever the compiler writes must pass the checker with no problems.
    const CheckResult checked = CheckDictionary(file);
    for (const CheckProblem& p : checked.problems)
      ADD_FAILURE() << "the checker refuses the file: " << p.message;
    const std::string dumped = Dump(file);
    // Dumping and compiling again must give identical bytes, and dumping that result must give the
    // same source, so the dumped text is stable.
    EXPECT_EQ(Compile(dumped), file) << dumped;
    EXPECT_EQ(Dump(Compile(dumped)), dumped);
  }
}

TEST(CompilerTest, SettingsWinOverDirectivesAndDefaultsApply) {
  struct Case {
    std::string source;
    BuildSettings settings;
    int kind;
    unsigned cp;
  };
  BuildSettings kind0cp936;
  kind0cp936.kind = 0;
  kind0cp936.codePage = 936;
  // With neither directives nor settings the defaults are kind 1 and code page 1252; directives
  // alone apply; and settings override the directives.
  const Case cases[] = {
      {"w\n", BuildSettings(), 1, 1252},
      {"%kind 0\n%codepage 936\nw\n", BuildSettings(), 0, 936},
      {"%kind 1\n%codepage 1252\nw\n", kind0cp936, 0, 936},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string f = Compile(c.source, c.settings);
    ASSERT_GE(f.size(), DICT_HEADER_SIZE);
    EXPECT_EQ(f[DICT_HDR_KIND], c.kind);
    // The writer's tag and the code page it was built with are recorded in the header.
    EXPECT_EQ(f.substr(DICT_HDR_WRITER_TAG, 4), "LXCP");
    EXPECT_EQ(DecodeFixed16(reinterpret_cast<const unsigned char*>(f.data()) +
                            DICT_HDR_WRITER_CODEPAGE),
              c.cp);
  }
}

// Reads the file back and expects exactly one entry; returns a default entry when there is none,
// so later checks fail instead of indexing an empty vector.
WriterEntry OnlyEntry(const std::string& file) {
  DictContents back;
  std::string error;
  EXPECT_TRUE(ReadDictionary(file, &back, &error)) << error;
  EXPECT_EQ(back.entries.size(), 1u);
  return back.entries.empty() ? WriterEntry() : back.entries[0];
}

TEST(CompilerTest, TextThatDoesNotFitMovesToTheExtendedText) {
  // Cut at the separator late in what fits.
  {
    std::vector<std::string> notes;
    const std::string file = Compile(
        "%kind 1\n# c\nword\n  n. " + std::string(300, 'x') + ";" +
            std::string(300, 'y') + "\n  = old\n",
        BuildSettings(), &notes);
    const WriterEntry e = OnlyEntry(file);
    EXPECT_EQ(e.text, "\x01" + std::string(300, 'x'));
    EXPECT_EQ(e.extended, ";" + std::string(300, 'y') + "\nold");
    ASSERT_EQ(notes.size(), 1u);
    // rfind with position 0 returning 0 is a starts-with test on the note.
    EXPECT_EQ(notes[0].rfind("src:3: 'word': 301 bytes", 0), 0u) << notes[0];
  }
  // No separator: cut as late as fits, between two double-byte characters.
  {
    std::string zh;
    for (int i = 0; i < 400; ++i) zh += "\xE4\xB8\xAD";  // D6 D0 in 936
    const std::string file =
        Compile("%codepage 936\nword\n  - a" + zh + "\n");
    const WriterEntry e = OnlyEntry(file);
    // 509 minus one head-length byte, four bytes for "word", and three bytes for the link gives
    // 501, which is 'a' plus 250 two-byte characters.
    const size_t fits = DICT_MAX_ENTRY_CONTENT - 1 - 4 - 3;  // 501
    EXPECT_EQ(e.text.size(), fits);  // 'a' and 250 characters
    // The text must end on a whole two-byte character, and the extended text must begin with one,
    // so no character is split across the cut.
    EXPECT_EQ(e.text.substr(e.text.size() - 2), "\xD6\xD0");
    // 400 three-byte UTF-8 characters become 400 two-byte characters in 936, which with the 'a'
    // makes 801 bytes in all.
    EXPECT_EQ(e.text.size() + e.extended.size(), 801u);
    EXPECT_EQ(e.extended.substr(0, 2), "\xD6\xD0");
  }
  // Exactly 509 bytes stay where they are.
  {
    // 1 + 4 + 504 = 509 bytes fits exactly, so no link and no extended text are made.
    const WriterEntry e =
        OnlyEntry(Compile("word\n  - " + std::string(504, 'x') + "\n"));
    EXPECT_FALSE(e.hasExtended);
    EXPECT_EQ(e.text.size(), 504u);
  }
}

TEST(CompilerTest, RefusalsNameTheLineAndTheHeadWord) {
  std::string section = "%kind 1\n";
  // Seventeen extended texts of just over 4000 bytes each overflow the 65535 bytes of letter
  // section 'a'; sixteen would stay about 1500 bytes short.
  for (int i = 0; i < 17; ++i)
    section += "a" + std::to_string(i) + "\n  = " + std::string(4000, 'e') +
               std::to_string(i) + "\n";
  // Three hundred entries of roughly 500 bytes each, all under the same bucket "ab" and pair "cd",
  // exceed the 131071-byte limit on one block.
  std::string block = "%kind 0\n";
  for (int i = 0; i < 300; ++i)
    block += "abcd" + std::to_string(i) + "\n  - " + std::string(490, 'b') +
             "\n";
  struct Case {
    const char* name;
    std::string source;
    const char* where;  // the start of the first message
    const char* words;
  };
  const Case cases[] = {
      {"too long for kind 0", "%kind 0\n\nlong\n  - " + std::string(600, 'x'),
       "src:3: 'long': ", "only a file of kind 1"},
      {"too long behind a digit", "9lives\n  - " + std::string(600, 'x'),
       "src:1: '9lives': ", "begins with a letter"},
      {"NUL in the moved text", "word\n  - " + std::string(510, 'x') + "\\x00",
       "src:1: 'word': ", "NUL"},
      {"extended text too long", "w\n  n. x\n\nv\n  = " + std::string(4096, 'e'),
       "src:4: 'v': ", "4095"},
      {"extended text in kind 0", "%kind 0\nw\n  = x", "src:2: 'w': ",
       "kind 1"},
      {"empty extended text in kind 0", "%kind 0\nw\n  n. x\n  =\n",
       "src:2: 'w': ", "kind 1"},
      {"empty extended text behind a digit", "%kind 1\n\n3D\n  a. x\n  =",
       "src:3: '3D': ", "letter"},
      {"letter section full", section, "src:", "65535"},
      {"block too large", block, "src:", "131071"},
      {"text read as a link", "w\n  - \\x1ex", "src:1: 'w': ", "byte 30"},
      {"head word too long", std::string(256, 'h') + "\n", "src:1: 'hhh",
       "255"},
      {"character not in the code page", "w\n  n. \xE4\xB8\xAD", "src:2: 'w': ",
       "U+4E2D"},
      {"head word shown as UTF-8", "\xC3\xA9t\xC3\xA9\n  = x",
       "src:1: '\xC3\xA9t\xC3\xA9': ", "letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = "untouched";
    std::vector<std::string> errors, notes;
    EXPECT_FALSE(
        CompileSource(c.source, "src", BuildSettings(), &file, &errors, &notes));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind(c.where, 0), 0u) << errors[0];
    // The first error must start with the location and somewhere contain the expected fragment.
    EXPECT_NE(errors[0].find(c.words), std::string::npos) << errors[0];
  }
}

// Whatever build writes, the checker accepts: every mix of kind, head
// word, text and extended text is either refused or checks clean.
TEST(CompilerTest, TheCheckerAcceptsEveryFileBuildWrites) {
  struct Head {
    const char* word;
    bool letter;  // begins with a letter A-Z or a-z
  };
  const Head heads[] = {{"apple", true}, {"Zed", true}, {"9lives", false},
                        {"\\x20x", false}, {"\xC3\xA9t\xC3\xA9", false}};
  struct Text {
    std::string lines;
    // A text starting with byte 30 or 31 must have a link placed in front of it.
    bool marker;  // begins with byte 30 or 31: needs a link before it
    bool tooLong;  // needs its end moved into an extended text
  };
  const Text texts[] = {{"  n. plain\n", false, false},
                        {"", false, false},
                        {"  - \\x1eodd\n", true, false},
                        {"  - \\x1f\n", true, false},
                        {"  - " + std::string(600, 'x') + "\n", false, true}};
  const char* extendedLines[] = {"", "  =\n", "  = more\n  =\n"};
  for (int kind : {0, 1}) {
    for (const Head& h : heads) {
      for (const Text& t : texts) {
        for (const char* x : extendedLines) {
          const std::string source = "%kind " + std::to_string(kind) +
                                     "\nfirst\n  - one\n" + h.word + "\n" +
                                     t.lines + x;
          SCOPED_TRACE(source);
          // An entry is linked if it has any extended line or if its text must be cut into an
          // extended text.
          const bool linked = *x != '\0' || t.tooLong;
          // A linked entry needs kind 1 and a head word starting with a letter; an unlinked one is
          // refused only when its text starts with a marker byte. For example, kind 0 with "  -
          // \x1eodd" and no extended line is refused, while kind 1 with "apple", the same text and
          // "  =" is stored.
          const bool storable = linked ? kind == 1 && h.letter : !t.marker;
          std::string file;
          std::vector<std::string> errors, notes;
          const bool built = CompileSource(source, "src", BuildSettings(),
                                           &file, &errors, &notes);
          EXPECT_EQ(built, storable);
          if (!built) {
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors[0].rfind("src:4: '", 0), 0u) << errors[0];
            continue;
          }
          const CheckResult checked = CheckDictionary(file);
          for (const CheckProblem& p : checked.problems)
            ADD_FAILURE() << p.message;
        }
      }
    }
  }
}

TEST(CompilerTest, DumpTakesTheRecordedCodePageFirst) {
  // Recorded 936 wins over the 1252 asked for.
  const std::string zh = "\xE4\xB8\xAD";
  BuildSettings s936;
  s936.codePage = 936;
  const std::string tagged = Compile("w\n  n. " + zh + "\n", s936);
  // The file records 936, so the dump ignores the 1252 asked for, writes "%codepage 936" and reads
  // the text back as the original UTF-8.
  const std::string dumped = Dump(tagged, 1252);
  EXPECT_NE(dumped.find("%codepage 936\n"), std::string::npos);
  EXPECT_NE(dumped.find("  n. " + zh + "\n"), std::string::npos);
  // Without the writer's tag the code page asked for is used.
  std::string untagged = tagged;
  // Zeroes every byte from the writer's tag through the two-byte code page, leaving a header with
  // no recorded code page.
  for (size_t i = DICT_HDR_WRITER_TAG; i < DICT_HDR_WRITER_CODEPAGE + 2; ++i)
    untagged[i] = 0;
  EXPECT_NE(Dump(untagged, 936).find("  n. " + zh + "\n"), std::string::npos);
  const std::string as1252 = Dump(untagged, 1252);
  EXPECT_NE(as1252.find("%codepage 1252\n"), std::string::npos);
  // Read as 1252, each of the two 936 bytes becomes a character of its own.
  EXPECT_NE(as1252.find("  n. \xC3\x96\xC3\x90\n"), std::string::npos);  // ÖÐ
}

TEST(CompilerTest, DumpOfADamagedFileIsAnError) {
  std::string file = Compile("ab\n  - x\n");
  // Dropping the last byte cuts the final entry short, so the dump must fail and say it read past
  // the end.
  file.resize(file.size() - 1);
  std::string source, error;
  std::vector<std::string> warnings;
  EXPECT_FALSE(DumpDictionary(file, 1252, &source, &warnings, &error));
  EXPECT_NE(error.find("past the end"), std::string::npos) << error;
}

}  // namespace
}  // namespace lexora
