// The one whole-file read of the tools: regular files only, never more than
// a dictionary can be, and a text read that stops at a line too long
// without reading the rest of it.
#include "reader/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "format/format.h"
#include "tests/util/test_util.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "tests/util/special_files.h"
#endif

namespace lexora::test {
namespace {

#ifndef _WIN32

TEST(FileBytesTest, RefusesAnythingButARegularFileAtOnce) {
  TempDir dir;
  alarm(60);  // a blocked open ends the test program instead of hanging
  const struct {
    const char* what;
    const char* reason;
  } reasons[] = {{"a named pipe", "it is a named pipe, not a regular file"},
                 {"a socket", "No such device or address"},
                 {"a link to a named pipe", "it is a named pipe, not a regular file"},
                 {"/dev/zero", "it is a device, not a regular file"},
                 {"/dev/null", "it is a device, not a regular file"}};
  const std::vector<SpecialFile> files = MakeSpecialFiles(dir);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].what);
    std::string bytes, error;
    EXPECT_FALSE(ReadWholeFile(files[i].path, &bytes, &error));
    EXPECT_EQ(error, reasons[i].reason);
    size_t longLine = 7;
    error.clear();
    EXPECT_FALSE(ReadTextFile(files[i].path, {1000, 10}, &bytes, &longLine,
                              &error));
    EXPECT_EQ(error, reasons[i].reason);
  }
  alarm(0);
  std::string bytes, error;
  EXPECT_FALSE(ReadWholeFile(dir.path(), &bytes, &error));
  EXPECT_EQ(error, "Is a directory");
}

// A file larger than any dictionary can be is refused by its size, before
// anything is read (the file here has no blocks on the disk).
TEST(FileBytesTest, RefusesAFileLargerThanAnyDictionary) {
  TempDir dir;
  const std::string path = dir.File("huge.dic");
  WriteBytes(path, "");
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(DICT_MAX_FILE_SIZE + 1)), 0);
  std::string bytes, error;
  EXPECT_FALSE(ReadWholeFile(path, &bytes, &error));
  EXPECT_EQ(error, "larger than any dictionary file can be (4312334367 bytes)");
  EXPECT_TRUE(bytes.empty());
}

// A line without end on a pipe: the read stops soon after the line passes
// the bound, while the writer would go on for ever.
TEST(FileBytesTest, AnEndlessLineIsNotReadToItsEnd) {
  signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([fd = ends[1]] {
    const std::string chunk(4096, 'x');
    while (write(fd, chunk.data(), chunk.size()) > 0) {
    }
    close(fd);
  });
  std::FILE* in = fdopen(ends[0], "rb");
  ASSERT_NE(in, nullptr);
  std::string bytes, error;
  size_t longLine = 0;
  EXPECT_TRUE(ReadTextStream(in, {uint64_t{1} << 40, 2048}, &bytes, &longLine,
                             &error))
      << error;
  std::fclose(in);
  writer.join();
  EXPECT_EQ(longLine, 1u);
  EXPECT_EQ(bytes, "");
}

#else  // _WIN32

TEST(FileBytesTest, RefusesADevice) {
  std::string bytes, error;
  EXPECT_FALSE(ReadWholeFile("NUL", &bytes, &error));
  EXPECT_EQ(error, "it is a device, not a regular file");
}

#endif  // _WIN32

TEST(FileBytesTest, ATextReadStopsAtTheFirstLineTooLong) {
  const std::string ten(10, 'x');
  const struct Case {
    const char* name;
    std::string text;
    size_t longLine;
    std::string kept;
  } cases[] = {
      {"lines of the bound", ten + "\n" + ten.substr(1) + "\r\n" + ten, 0,
       ten + "\n" + ten.substr(1) + "\r\n" + ten},
      {"second line one byte over", "a\n" + ten + "x\nb\n", 2, "a\n"},
      {"CR counted as a byte of its line", "a\n" + ten + "\r\n", 2, "a\n"},
      {"last line over, without a line feed", "a\nb\n" + ten + "x", 3,
       "a\nb\n"},
      {"a line far over the chunk size", "a\n" + std::string(200000, 'y') + "\n",
       2, "a\n"},
      {"empty", "", 0, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("text");
    WriteBytes(path, c.text);
    std::string bytes, error;
    size_t longLine = 99;
    ASSERT_TRUE(ReadTextFile(path, {1 << 20, 10}, &bytes, &longLine, &error))
        << error;
    EXPECT_EQ(longLine, c.longLine);
    EXPECT_EQ(bytes, c.kept);
  }
  std::string bytes, error;
  size_t longLine = 0;
  WriteBytes(dir.File("big"), std::string(101, '\n'));
  EXPECT_FALSE(ReadTextFile(dir.File("big"), {100, 10}, &bytes, &longLine,
                            &error));
  EXPECT_EQ(error, "larger than 100 bytes");
}

}  // namespace
}  // namespace lexora::test
