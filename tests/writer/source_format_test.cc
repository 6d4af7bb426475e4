// The source format: what each kind of line gives, the errors a wrong
// line gets (with its line number), and that printing and parsing again
// gives back every byte.
#include "writer/source_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/util/test_util.h"

namespace lexora {
namespace {

using test::ShowEntry;

// Turns each parsed entry into the helper's printable form, so a mismatch shows escaped bytes.
// Source line numbers are left out here and checked separately.
std::vector<std::string> Show(const SourceDocument& doc) {
  std::vector<std::string> out;
  for (const SourceEntry& e : doc.entries) out.push_back(ShowEntry(e.entry));
  return out;
}

// Parses with no override and cp as the fallback code page. Each reported error fails the test
// with its line, but the document is still returned so the caller's own checks run.
SourceDocument Parse(const std::string& text, unsigned cp = 1252) {
  SourceDocument doc;
  std::vector<SourceError> errors;
  EXPECT_TRUE(ParseSource(text, 0, cp, &doc, &errors));
  for (const SourceError& e : errors)
    ADD_FAILURE() << "line " << e.line << ": " << e.message;
  return doc;
}

TEST(SourceFormatTest, EachKindOfLineGivesItsBytes) {
  const std::string text =
      "\xEF\xBB\xBF# a comment\r\n"
      "%kind 1\n"
      "%codepage 1252\n"
      "%preamble 2\n"
      "\n"
      "hello\n"
      "  /he'lou/\n"
      "  n. greeting...;\n"
      "\tv. hail\n"
      "  # an indented comment\n"
      "  = first line\n"
      "  =\n"
      "  = third\\x20\n"
      "caf\xC3\xA9   \n"
      "  - plain \\. dots \\.\\.\\. and ....\n"
      "  adj.\n"
      "  abbr.  two blanks\n"
      "  - \\x00\\x1e\\x19\\\\\\xe9\\x7F\n"
      "ab\\x20\n"
      "  =\n"
      "dots...\n"
      "  = ext ... \\x1a\n";
  const SourceDocument doc = Parse(text);
  EXPECT_EQ(doc.kind, 1);
  EXPECT_EQ(doc.codePage, 1252u);
  EXPECT_TRUE(doc.preamble);
  EXPECT_EQ(doc.preambleRecords, 2);
  // Each string reads head | text | extended, with the last part only when the entry has extended
  // text. Escaped dots stay dots, but bare '....' gives the dots marker and then '.', while
  // extended lines keep dots literal. Each '=' line joins with a newline, and a bare '=' adds an
  // empty line. Trailing blanks after caf are dropped, but a \x20 escape keeps one, so 'ab\x20'
  // gives 'ab ' with present but empty extended text.
  const std::vector<std::string> want = {
      "hello | \\x19he'lou\\x19\\x01greeting\\x1a;\\x02hail | "
      "first line\\x0a\\x0athird ",
      "caf\\xe9 | plain . dots ... and \\x1a.\\x11\\x14 two blanks"
      "\\x00\\x1e\\x19\\x5c\\xe9\\x7f",
      "ab  |  | ",
      "dots... |  | ext ... \\x1a",
  };
  EXPECT_EQ(Show(doc), want);
  ASSERT_EQ(doc.entries.size(), 4u);
  EXPECT_EQ(doc.entries[0].line, 6);
  EXPECT_EQ(doc.entries[1].line, 14);
  EXPECT_EQ(doc.entries[3].line, 21);
}

// The code page is the override, else the %codepage directive, else the fallback. In every case
// the winner is 936, so the sense comes out as its marker byte followed by the character's two
// code-page bytes.
TEST(SourceFormatTest, CodePageComesFromOverrideThenDirectiveThenDefault) {
  const std::string zhong = "\xE4\xB8\xAD";  // U+4E2D in UTF-8
  struct Case {
    std::string text;
    unsigned override_, fallback, want;
  };
  const Case cases[] = {
      {"w\n  n. " + zhong + "\n", 0, 936, 936},
      {"%codepage 936\nw\n  n. " + zhong + "\n", 0, 1252, 936},
      {"%codepage 1252\nw\n  n. " + zhong + "\n", 936, 1252, 936},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SourceDocument doc;
    std::vector<SourceError> errors;
    ASSERT_TRUE(ParseSource(c.text, c.override_, c.fallback, &doc, &errors));
    EXPECT_EQ(doc.codePage, c.want);
    ASSERT_EQ(doc.entries.size(), 1u);
    EXPECT_EQ(doc.entries[0].entry.text, "\x01\xD6\xD0");
  }
}

TEST(SourceFormatTest, WrongLinesAreNamedByTheirLineNumber) {
  struct Case {
    std::string text;
    int line;
    const char* words;
  };
  const Case cases[] = {
      {"  n. sense before any head word", 1, "before the first head word"},
      {"w\n  zz. text", 2, "no part of speech"},
      {"w\n  n.text", 2, "no part of speech"},
      {"w\n  /abc", 2, "/text/"},
      {"w\n  /", 2, "/text/"},
      {"w\n  - a\\q", 2, "unknown escape"},
      {"w\n  - a\\x4", 2, "two hex digits"},
      {"w\n  - a\\xg0", 2, "two hex digits"},
      {"w\n  - ends with \\", 2, "backslash"},
      {"w\n  - tab\tinside", 2, "\\x09"},
      {"w\n  = ext \x01", 2, "control character"},
      {"head\\q", 1, "head word"},
      {"%kind 2", 1, "%kind takes 0 or 1"},
      {"%kind", 1, "%kind takes 0 or 1"},
      {"%kind 1\n%kind 0", 2, "second %kind"},
      {"# c\n%codepage abc", 2, "code page number"},
      {"%codepage 0", 1, "code page number"},
      {"\n%codepage 12345\nw", 2, "not supported"},
      {"%preamble 70000", 1, "record count"},
      {"%bogus 1", 1, "unknown directive"},
      {"w\n%kind 1", 2, "before the first entry"},
      {"w\n  - \xFF\xFE", 2, "UTF-8"},
      {"w\n  - \xC3", 2, "UTF-8"},
      {"w\n  n. \xE4\xB8\xAD", 2, "U+4E2D"},
      {"w\n  - ok\n\xE4\xB8\xAD", 3, "cannot be stored in code page 1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SourceDocument doc;
    std::vector<SourceError> errors;
    EXPECT_FALSE(ParseSource(c.text, 0, 1252, &doc, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_NE(errors[0].message.find(c.words), std::string::npos)
        << errors[0].message;
  }
}

TEST(SourceFormatTest, ReportsEveryWrongLineUpToTheLimit) {
  std::string text = "w\n";
  for (int i = 0; i < 30; ++i) text += "  bad. line\n  n. good\n";
  SourceDocument doc;
  std::vector<SourceError> errors;
  EXPECT_FALSE(ParseSource(text, 0, 1252, &doc, &errors, 5));
  ASSERT_EQ(errors.size(), 5u);
  for (size_t i = 0; i < errors.size(); ++i)
    EXPECT_EQ(errors[i].line, static_cast<int>(2 + 2 * i));
}

// Prints the entries in code page cp, parses the text again and expects
// the same bytes.
void ExpectRoundTrip(const std::vector<WriterEntry>& entries, unsigned cp) {
  SourceDocument doc;
  doc.kind = 1;
  doc.codePage = cp;
  // Passing 0 as both override and fallback below leaves the printed %codepage directive as the
  // only source of the code page, which the check after parsing confirms.
  for (const WriterEntry& e : entries) doc.entries.push_back({e, 0});
  const std::string text = PrintSource(doc);
  SourceDocument back;
  std::vector<SourceError> errors;
  ASSERT_TRUE(ParseSource(text, 0, 0, &back, &errors))
      << "line " << errors[0].line << ": " << errors[0].message << "\n"
      << text;
  EXPECT_EQ(back.codePage, cp);
  EXPECT_EQ(back.kind, 1);
  ASSERT_EQ(back.entries.size(), entries.size()) << text;
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(ShowEntry(back.entries[i].entry), ShowEntry(entries[i])) << text;
}

WriterEntry E(const std::string& head, const std::string& text,
              bool hasExtended = false, const std::string& extended = "") {
  WriterEntry e;
  e.headWord = head;
  e.text = text;
  e.hasExtended = hasExtended;
  e.extended = extended;
  return e;
}

// For each code page, every byte value is tried alone and between x and y, as head word, text and
// extended text. No NUL is ever put in an extended text, so byte 0 gets an empty extended text
// alone and 'xy' between.
TEST(SourceFormatTest, EveryByteSurvivesPrintingAndParsing) {
  for (unsigned cp : {1252u, 936u}) {
    SCOPED_TRACE(cp);
    std::vector<WriterEntry> entries;
    // Every byte alone, and between letters, in each place.
    for (int b = 0; b < 256; ++b) {
      const std::string one(1, static_cast<char>(b));
      entries.push_back(E(one, one, true, b == 0 ? "" : one));
      entries.push_back(E("x" + one + "y", "x" + one + "y", true,
                          b == 0 ? "xy" : "x" + one + "y"));
    }
    // Strings that could read as source syntax once printed: dot runs beside the dots marker, edge
    // blanks, comment and directive starts, backslashes and escape look-alikes, marker bytes, line
    // prefixes and newlines.
    const std::vector<std::string> tricky = {
        ".", "..", "...", "....", ".\x1a", "\x1a.", "\x1a\x1a", "..\x1a..",
        " ", "  ", " lead", "trail ", "#", "%", "\\", "\\\\", "\\x41",
        "\x19", "\x19\x19", "\x19p\x19q\x19r", "\x19/x/\x19", "\x01", "\x01\x02",
        "\x01 a\x19p\x19\x14z", "\x15\x16\x17\x18\x1b\x1c\x1d\x1e\x1f\x00",
        "n. x", "- y", "= z", "/w/", "a\nb", "\r\n",
        // Code page 936: a character, a lone lead byte, a lead byte with a
        // trail that does not pair, a lead byte before an ASCII trail.
        "\xD6\xD0\xCE\xC4", "\xD6", "a\xD6", "\xD6\x0a", "\x81\x40", "\x80",
        "\xFF", "\x81", "\x85", "\xE9\xE9",
    };
    for (const std::string& t : tricky) {
      std::string ext = t;
      ext.erase(std::remove(ext.begin(), ext.end(), '\0'), ext.end());
      entries.push_back(E("h" + t, t, true, ext));
      // The second entry doubles t as its text so that markers and dot runs meet copies of
      // themselves, for example '...' twice giving six dots.
      entries.push_back(E(t.empty() || t[0] == '\0' ? "z" : t, t + t));
    }
    ExpectRoundTrip(entries, cp);
  }
}

TEST(SourceFormatTest, RandomBytesSurvivePrintingAndParsing) {
  // A fixed seed makes any failure repeat on every run.
  std::mt19937 rng(20261214);
  auto bytes = [&](size_t max, bool nul) {
    // The length runs from 0 to max inclusive. When nul is false, NULs become 'n', and extended
    // texts are always drawn that way.
    std::string s(rng() % (max + 1), '\0');
    for (char& c : s) {
      // Mostly the interesting bytes: controls, dots, blanks, high bytes.
      static const char kPool[] = "\x01\x14\x19\x1a\x1e. \\#%;/=-aZ\x81\xD6\xD0\xE9\x0a";
      // Two draws in three take a byte from the pool, where sizeof - 1 leaves out the terminating
      // NUL. The rest take any byte value.
      c = rng() % 3 ? kPool[rng() % (sizeof kPool - 1)]
                    : static_cast<char>(rng() % 256);
      if (!nul && c == '\0') c = 'n';
    }
    return s;
  };
  for (unsigned cp : {1252u, 936u}) {
    SCOPED_TRACE(cp);
    std::vector<WriterEntry> entries;
    for (int i = 0; i < 1500; ++i) {
      std::string head = bytes(12, true);
      if (head.empty()) head = "e";
      entries.push_back(E(head, bytes(40, true), rng() % 2, bytes(30, false)));
    }
    ExpectRoundTrip(entries, cp);
  }
}

// Fixes the printed layout. Pronunciation and each part of speech get their own indented line, and
// extended text splits at newlines into '=' lines. The head word is converted to UTF-8, an empty
// head word is written as \e, and text without a leading marker becomes a '- ' line.
TEST(SourceFormatTest, PrintedSourceReadsWell) {
  SourceDocument doc;
  doc.kind = 1;
  doc.codePage = 1252;
  doc.entries.push_back(
      {E("hello", "\x19he'lou\x19\x01greeting\x1a;\x02hail", true,
         "Line one.\nLine two."),
       0});
  doc.entries.push_back({E("caf\xE9", "\x11of coffee"), 0});
  doc.entries.push_back({E("", "kept"), 0});
  EXPECT_EQ(PrintSource(doc),
            "# Lexora dictionary source, UTF-8 (docs/source-format.md).\n"
            "%kind 1\n"
            "%codepage 1252\n"
            "\n"
            "hello\n"
            "  /he'lou/\n"
            "  n. greeting...;\n"
            "  v. hail\n"
            "  = Line one.\n"
            "  = Line two.\n"
            "\n"
            "caf\xC3\xA9\n"
            "  adj. of coffee\n"
            "\n"
            "\\e\n"
            "  - kept\n");
  // A head word 'a' whose text is the same two bytes as the empty-head escape must survive parsing
  // without being mistaken for an empty head.
  ExpectRoundTrip({E("", "kept"), E("a", "\\e")}, 1252);
}

}  // namespace
}  // namespace lexora
