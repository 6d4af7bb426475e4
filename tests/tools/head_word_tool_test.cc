// Head words a look-up would never find, as lexora build refuses them and
// lexora check reports them in a file some other writer made: a head word
// given twice, and one that begins with a character a look-up refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"
#include "writer/dict_writer.h"

namespace lexora {
namespace {

using test::Entry;

// One row of the build table: the source written to dup.src, options appended after the build
// arguments, the exit status expected, and a piece of standard error that must appear; an empty
// message matches any output, since find of an empty string returns 0.
struct Case {
  const char* name;
  std::string source;
  std::vector<std::string> options;
  int status;
  std::string message;  // a line standard error must hold
};

// Every case writes its source over the same dup.src and builds into the same out.dic; after the
// table, one more build checks that joining keeps both readings of the word.
TEST(HeadWordToolTest, BuildRefusesWhatALookUpNeverFinds) {
  const std::string twice = "term\n  n. one\nother\n  n. x\nterm\n  n. two\n";
  // Status 1 is a refusal and 0 a build that went through, whether the duplicate was joined by
  // --merge-duplicates or by a %duplicates line, or kept. Each codepage row begins its head word
  // with a character that its message says no look-up can find, except the last, whose head word
  // builds.
  const Case cases[] = {
      {"given twice", twice, {}, 1,
       "dup.src:5: 'term': the head word is given again; its first entry is "
       "on line 1"},
      {"given twice, joined", twice, {"--merge-duplicates"}, 0,
       "dup.src:5: 'term': joined to its first entry, on line 1"},
      {"given twice, joined by the source", "%duplicates merge\n" + twice, {},
       0, "joined to its first entry"},
      {"given twice, kept by the source", "%duplicates keep\n" + twice, {}, 0,
       ""},
      {"1250", "%codepage 1250\n\xC5\x81\xC3\xB3\x64\xC5\xBA\n  n. city\n", {},
       1, "dup.src:2: '\xC5\x81\xC3\xB3\x64\xC5\xBA': no look-up can find this "
          "head word: it begins with '\xC5\x81' (U+0141)"},
      {"1251", "%codepage 1251\n\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\n  - x\n",
       {}, 1, "(U+0441)"},
      {"1253", "%codepage 1253\n\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\n  - x\n",
       {}, 1, "(U+0391)"},
      {"936", "%codepage 936\n\xE4\xB8\xAD\xE6\x96\x87\n  - x\n", {}, 1,
       "(U+4E2D)"},
      {"1252", "\xC3\xBF" "es\n  - x\n", {}, 1, "(U+00FF)"},
      {"1252, reachable", "\xC3\x89" "clair\n  - x\n", {}, 0, ""},
  };
  test::TempDir dir;
  const std::string src = dir.File("dup.src");
  const std::string out = dir.File("out.dic");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(src, c.source);
    std::vector<std::string> args = {"build", "dup.src", "-o", out};
    // The case's options go after the output path, at the end of the argument list.
    args.insert(args.end(), c.options.begin(), c.options.end());
    // Run from the folder so that the messages name "dup.src".
    std::vector<std::string> shell = {
        "-c", "cd \"$0\" && exec \"$@\"", dir.path(), LEXORA_TOOL_PATH};
    shell.insert(shell.end(), args.begin(), args.end());
    // sh -c gets dir.path() as $0 and the tool with its arguments as $@, so the script changes
    // into the folder and execs the tool there; the exit status seen is the tool's own.
    const test::RunResult r = test::RunProgram("/bin/sh", shell);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Only a substring is required, so the case that keeps duplicates passes with its empty
    // message whatever standard error holds.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Joined, the look-up shows both readings.
  test::WriteBytes(src, twice);
  // Built by absolute path here, as only the look-up's output is checked.
  ASSERT_EQ(test::RunProgram(LEXORA_TOOL_PATH,
                             {"build", "--merge-duplicates", src, "-o", out})
                .status,
            0);
  const test::RunResult r =
      test::RunProgram(LEXORA_TOOL_PATH, {"lookup", "-d", out, "term"});
  // Both texts must appear in the answer for the one head word.
  EXPECT_NE(r.out.find("  n. one\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  n. two\n"), std::string::npos) << r.out;
}

// The library writer makes the file directly, so check meets duplicate and unreachable head words
// that build would refuse to write.
TEST(HeadWordToolTest, CheckReportsThemInAFileAnotherWriterMade) {
  test::TempDir dir;
  WriterOptions o;
  o.kind = 1;
  // The head words are single bytes in this code page, while check prints them as other bytes,
  // which is why the expected lines differ from the entries.
  o.codePage = 1252;
  // "term" is entry 0 and entry 2 of the block, with the differently cased "Term" between them;
  // only entry 2 is reported, so a change of case does not count as the same head word.
  const std::string file = test::WriteDictFile(
      dir, "other.dic",
      {Entry("term", "\x01one"), Entry("Term", "\x01proper"),
       Entry("term", "\x01two"), Entry("\xFF" "es", "\x01x"),
       Entry("\x80uro", "\x01y"), Entry("\xC9" "clair", "\x01z")},
      o);
  const test::RunResult r = test::RunProgram(LEXORA_TOOL_PATH, {"check", file});
  // Status 1 means check found problems.
  EXPECT_EQ(r.status, 1);
  // The duplicate and two unreachable head words; the ": 3 problems" total shows that nothing else
  // was flagged.
  for (const char* line :
       {"entry 2 'term': the head word is stored again (first as entry 0 of "
        "the block); a look-up only ever finds the first "
        "[duplicate-head-word]",
        "'\xC3\xBF" "es': no look-up can find this head word: it begins with "
        "'\xC3\xBF' (U+00FF)",
        "'\xE2\x82\xACuro': no look-up can find this head word: it begins "
        "with '\xE2\x82\xAC' (U+20AC)",
        ": 3 problems"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // The entry whose first character a look-up can find must not be named in any report.
  EXPECT_EQ(r.out.find("clair"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lexora
