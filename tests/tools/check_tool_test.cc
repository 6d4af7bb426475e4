// lexora check and lexora info as a user runs them: exit statuses and the
// lines they print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"
#include "writer/dict_writer.h"

namespace lexora {
namespace {

using test::Entry;

TEST(CheckToolTest, ExitStatusAndOutput) {
  test::TempDir dir;
  WriterOptions o;
  o.kind = 1;
  o.codePage = 1252;
  std::string sound = test::WriteDictFile(
      dir, "sound.dic",
      {Entry("ab", "\x01x"), Entry("abound", "\x01y"), Entry("about", "\x01z")}, o);
  std::string bytes = test::ReadBytes(sound);
  // The length byte of the last entry, 'about', becomes 0.
  bytes[bytes.size() - 9] = 0;
  std::string damaged = dir.File("damaged.dic");
  test::WriteBytes(damaged, bytes);
  std::string tiny = dir.File("tiny.dic");
  test::WriteBytes(tiny, "0123456789");

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* output;  // a line the output must hold; "" for none
  } cases[] = {
      {{"check", sound}, 0, ": sound: 3 entries in 2 blocks"},
      {{"check", "--codepage", "936", sound}, 0, "sound"},
      {{"check", damaged}, 1,
       "bucket 'ab' (1), record 1 (1 in its bucket), block offset 10, entry 1: "
       "the length byte is 0; the rest of the block cannot be read "
       "[entry-length]"},
      // A file the engine cannot open: its problems, then exit status 2
      // as for every dictionary that cannot be opened.
      {{"check", tiny}, 2, "[file-size]"},
      {{"check", dir.File("missing.dic")}, 2, ""},
      {{"check", dir.path()}, 2, ""},
      {{"check", "-d", sound}, 0, ": sound: 3 entries in 2 blocks"},
      {{"check", "--dict=" + sound}, 0, ": sound: 3 entries in 2 blocks"},
      {{"check", sound, sound}, 2, ""},
      {{"check", "-d", sound, sound}, 2, ""},
      {{"check", "--codepage", "0", sound}, 2, ""},
      {{"check", "--codepage", "12x", sound}, 2, ""},
      {{"check", "--bogus", sound}, 2, ""},
      {{"info", sound}, 0, "largest block: 19 bytes (key 'abou')"},
      {{"info", sound}, 0, "code page: 1252 (recorded by the writer)"},
      {{"info", damaged}, 0, "problems: 1 (see lexora check)"},
      {{"info", tiny}, 2, ""},
      {{"info", dir.File("missing.dic")}, 2, ""},
      {{"info", "--dict", sound}, 0, "code page: 1252 (recorded by the writer)"},
      {{"info", "-d", damaged}, 0, "problems: 1 (see lexora check)"},
      {{"info", "-d", tiny}, 2, ""},
      {{"info", "-d", sound, "-d", sound}, 2, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    test::RunResult r = test::RunProgram(LEXORA_TOOL_PATH, c.args);
    // info aligns its values; compare with single blanks.
    if (c.args[0] == "info") {
      std::string squeezed;
      for (char ch : r.out)
        if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' '))
          squeezed += ch;
      r.out = squeezed;
    }
    EXPECT_EQ(r.status, c.status) << r.out;
    if (c.output[0] != '\0') {
      EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
    } else if (c.status == 2) {
      EXPECT_EQ(r.out, "");
    }
  }
}

// Without a file, check, info and dump take the default dictionary, as
// lookup does; a dictionary that cannot be opened is named with the
// reason lookup gives, in the same words, with exit status 2.
TEST(CheckToolTest, DefaultDictionaryAndOneWordingPerFailure) {
  test::TempDir dir;
  std::string sound = test::WriteDictFile(
      dir, "sound.dic", {Entry("ab", "\x01x"), Entry("about", "\x01z")});
  test::WriteBytes(dir.File("tiny.dic"), "0123456789");
  test::RunOptions withDefault;
  withDefault.env = {{"LEXORA_DICT", sound}};
  for (const char* command : {"check", "info", "dump"}) {
    SCOPED_TRACE(command);
    const test::RunResult r =
        test::RunProgram(LEXORA_TOOL_PATH, {command}, withDefault);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(command == std::string("dump") ? "about" : sound),
              std::string::npos)
        << r.out;
  }
  const struct {
    std::string path;
    std::string reason;
  } failures[] = {
      {dir.File("missing.dic"), "no such file"},
      {dir.path(), "it is a folder"},
      {dir.File("tiny.dic"),
       "not a dictionary: the 176-byte header at byte 0 runs past the end (the "
       "file holds 10 bytes)"},
  };
  for (const auto& f : failures) {
    for (const char* command :
         {"lookup", "browse", "suggest", "check", "info", "dump"}) {
      SCOPED_TRACE(std::string(command) + " " + f.path);
      std::vector<std::string> args = {command, "-d", f.path};
      if (command == std::string("lookup") || command == std::string("browse") ||
          command == std::string("suggest"))
        args.push_back("word");
      const test::RunResult r = test::RunProgram(LEXORA_TOOL_PATH, args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, std::string("lexora ") + command +
                           ": cannot open dictionary '" + f.path +
                           "': " + f.reason + "\n");
    }
  }
}

}  // namespace
}  // namespace lexora
