// A dictionary that cannot be opened is named with the reason, by lookup,
// browse and info alike; info of a file that is no dictionary exits 2.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

namespace fs = std::filesystem;

std::string U16(uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A 176-byte header of zeros but for its BodyOffset and Kind.
std::string Header(uint16_t bodyOffset, uint8_t kind) {
  std::string h(176, '\0');
  h.replace(4, 2, U16(bodyOffset));
  h[20] = static_cast<char>(kind);
  return h;
}

TEST(OpenFailureToolTest, TheReasonIsNamed) {
  TempDir dir;
  const std::string sound = WriteDictFile(dir, "sound.dic",
                                          {Entry("hello", "\x01greeting")});
  WriteBytes(dir.File("tiny.dic"), "0123456789");
  WriteBytes(dir.File("text.dic"), std::string(170, 'x') + "\n");
  // "EDAT" and a count of preamble records, cut before the preamble ends.
  WriteBytes(dir.File("preamble.dic"), "EDAT" + std::string(100, '\0'));
  // The body would begin past the end of the file.
  WriteBytes(dir.File("far.dic"), Header(5000, 0) + std::string(2000, '\0'));
  // The body begins after the header, but the bucket table does not fit.
  WriteBytes(dir.File("short.dic"), Header(176, 1) + std::string(1000, '\0'));
  fs::create_directory(dir.File("folder.dic"));

  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {dir.File("missing.dic"), "no such file"},
      {dir.File("tiny.dic/x.dic"), "a folder in its path is a file"},
      {dir.File("folder.dic"), "it is a folder"},
      {"/dev/null", "it is not a regular file"},
      {dir.File("tiny.dic"),
       "not a dictionary: the 176-byte header at byte 0 runs past the end "
       "(the file holds 10 bytes)"},
      {dir.File("text.dic"), "the 176-byte header at byte 0 runs past the end"},
      {dir.File("preamble.dic"),
       "not a dictionary: it begins with an \"EDAT\" preamble of 296 bytes "
       "but ends within it (the file holds 104 bytes)"},
      {dir.File("far.dic"),
       "not a dictionary: its header (BodyOffset 5000) puts the body at byte "
       "5000, at or past the end (the file holds 2176 bytes)"},
      {dir.File("short.dic"),
       "not a dictionary: its index tables run past the end: the body from "
       "byte 176 holds 1000 bytes, and the tables of a kind-1 header need "
       "more than 1406"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"lookup", "browse", "info"}) {
      SCOPED_TRACE(std::string(command) + " " + c.path);
      const std::vector<std::string> args =
          std::string(command) == "info"
              ? std::vector<std::string>{"info", c.path}
              : std::vector<std::string>{command, "-d", c.path, "hello"};
      RunOptions options;
      options.inputFile = "/dev/null";
      const RunResult r = RunProgram(LEXORA_TOOL_PATH, args, options);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      // info reads the file before it opens it, and says so in its way
      // when it cannot; whenever a dictionary cannot be opened the
      // message names the file and the reason.
      if (r.err.find("cannot open dictionary") != std::string::npos) {
        EXPECT_NE(r.err.find("'" + c.path + "': "), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
      } else {
        EXPECT_EQ(std::string(command), "info") << r.err;
        EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
      }
    }
  }
  // The sound file opens everywhere.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"lookup", "-d", sound, "hello"},
        {"browse", "-d", sound, "hello"},
        {"info", sound}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(RunProgram(LEXORA_TOOL_PATH, args).status, 0);
  }
}

// A text file long enough to hold a header is no dictionary either: info
// says why and exits 2 (it showed the header's figures before).
TEST(OpenFailureToolTest, InfoOfATextFileExitsTwo) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "user" + std::to_string(i) + ":x:1000:1000::/home/u:/bin/sh\n";
  WriteBytes(dir.File("passwd"), text);
  const RunResult r = RunProgram(LEXORA_TOOL_PATH, {"info", dir.File("passwd")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("not a dictionary: "), std::string::npos) << r.err;
}

TEST(OpenFailureToolTest, PermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string path =
      WriteDictFile(dir, "closed.dic", {Entry("hello", "\x01greeting")});
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const RunResult r =
      RunProgram(LEXORA_TOOL_PATH, {"lookup", "-d", path, "hello"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("'" + path + "': permission denied"), std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace lexora::test
