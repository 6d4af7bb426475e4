// The lexora command given what no user means to give it: devices, pipes
// and sockets named as files, memory running out. Each ends at once with a
// message and a documented exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/special_files.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// A sanitizer's runtime needs far more address space than a limit that
// makes the tool run out of memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Runs "lexora ARGS", ended after 60 s should it wait for ever (it then
// exits with 124).
RunResult Lexora(const std::vector<std::string>& args,
                 const std::string& input = "") {
  std::vector<std::string> all = {"60", LEXORA_TOOL_PATH};
  all.insert(all.end(), args.begin(), args.end());
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", "1252"}};
  options.input = input;
  return RunProgram("timeout", all, options);
}

// Runs "lexora ARGS" with its address space limited to kb kilobytes.
RunResult LexoraWithin(long kb, const std::vector<std::string>& args) {
  std::vector<std::string> all = {
      "-c", "ulimit -v " + std::to_string(kb) + " && exec \"$0\" \"$@\"",
      LEXORA_TOOL_PATH};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", all);
}

// lexora check /dev/zero read without end; every subcommand that reads a
// file whole refuses a device, a pipe or a socket before reading anything.
TEST(HostileInputToolTest, ADeviceAPipeOrASocketIsNotReadAsAFile) {
  TempDir dir;
  for (const SpecialFile& f : MakeSpecialFiles(dir)) {
    for (const char* command : {"check", "info", "dump", "build"}) {
      SCOPED_TRACE(std::string(command) + " " + f.what);
      std::vector<std::string> args = {command, f.path};
      if (std::string(command) == "build")
        args.insert(args.end(), {"-o", dir.File("out.dic")});
      const RunResult r = Lexora(args);
      EXPECT_EQ(r.status, 2) << r.err;
      // A dictionary is told as every subcommand tells one it cannot
      // open; build reads a source.
      const std::string told = std::string(command) == "build"
                                   ? ": cannot read '"
                                   : ": cannot open dictionary '";
      EXPECT_EQ(r.err.rfind(std::string("lexora ") + command + told +
                                f.path + "': ",
                            0),
                0u)
          << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
}

// lexora lookup --dict FIFO run and lexora browse --dict FIFO run waited
// for a writer for ever.
TEST(HostileInputToolTest, ADictionaryThatIsNoFileCannotBeOpened) {
  TempDir dir;
  for (const SpecialFile& f : MakeSpecialFiles(dir)) {
    for (const char* command : {"lookup", "browse"}) {
      SCOPED_TRACE(std::string(command) + " " + f.what);
      const RunResult r = Lexora({command, "--dict", f.path, "run"});
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_EQ(r.err, std::string("lexora ") + command +
                           ": cannot open dictionary '" + f.path +
                           "': it is not a regular file (a device, a pipe or"
                           " a socket)\n");
    }
  }
}

// A source of count entries with distinct head words and texts of about
// 200 bytes.
std::string LargeSource(int count) {
  std::string source = "%kind 0\n";
  const std::string text(180, 'x');
  for (int i = 0; i < count; ++i) {
    std::string word;
    for (int n = i, k = 0; k < 5; ++k, n /= 26) word += char('a' + n % 26);
    source += word + "\n  n. " + word + text + "\n";
  }
  return source;
}

// Memory running out ends a subcommand with a message and exit status 2,
// never an abort: a file of 1 GiB (with no blocks on the disk) read whole
// in 256 MiB, a source of 12 MB compiled in 50 MB.
TEST(HostileInputToolTest, MemoryRunningOutGivesExitStatus2) {
  if (kSanitized) GTEST_SKIP() << "no address-space limit under a sanitizer";
  TempDir dir;
  const std::string huge = dir.File("huge");
  WriteBytes(huge, "");
  ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 30), 0);
  WriteBytes(dir.File("large.src"), LargeSource(60000));
  const struct {
    long kb;
    std::vector<std::string> args;
  } cases[] = {
      {262144, {"check", huge}},
      {262144, {"info", huge}},
      {262144, {"dump", huge}},
      {262144, {"build", huge, "-o", dir.File("out.dic")}},
      {51200, {"build", dir.File("large.src"), "-o", dir.File("out.dic")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunResult r = LexoraWithin(c.kb, c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "lexora " + c.args[0] + ": out of memory\n");
  }
}

// Runs the shell command line (where $LEXORA is the tool) with the
// address space limited to kb kilobytes, but under a sanitizer.
RunResult ShellWithin(long kb, const std::string& command) {
  const std::string limit =
      kSanitized ? "" : "ulimit -v " + std::to_string(kb) + " && ";
  RunOptions options;
  options.env = {{"LEXORA", LEXORA_TOOL_PATH}, {"LEXORA_CODEPAGE", "1252"}};
  return RunProgram("/bin/sh", {"-c", limit + command}, options);
}

// "head -c 104857600 /dev/zero | tr '\0' x": a line of 100 MB.
constexpr char kHundredMegabyteLine[] = "head -c 104857600 /dev/zero | tr '\\0' x";

// A line of standard input too long for any word is answered not found as
// soon as that is known, its first 2048 bytes shown (cut at a whole
// character), and the rest dropped unread: a line of 100 MB in 64 MB of
// address space.
TEST(HostileInputToolTest, AnInputLineLongerThanAnyWordIsNotFound) {
  TempDir dir;
  const std::string dict = WriteDictFile(dir, "d.dic", {Entry("run", "\x02move fast")});
  const std::string x2047(2047, 'x');
  const std::string lines = "run\n" + x2047 + "x\r\n" + x2047 + "\xE2\x82\xACyyy\n" +
                            x2047 + "xx\n" + x2047 + "xx\r\nrun";
  WriteBytes(dir.File("lines"), lines);
  const RunResult r = ShellWithin(65536, "{ cat '" + dir.File("lines") + "'; printf '\\n'; " +
                             kHundredMegabyteLine + "; printf '\\nrun\\n'; } | "
                             "\"$LEXORA\" lookup --json --flag 1 --dict '" +
                             dict + "'");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string found = "\"found\": true, \"title\": \"run\", \"phonetic\": \"\", "
                            "\"explain\": \"v.move fast;\", \"extended\": \"\", "
                            "\"match\": \"exact\", \"suggestions\": []}";
  const std::string notFound = "\"found\": false, \"title\": \"run\", \"phonetic\": \"\", "
                               "\"explain\": \"v.move fast;\", \"extended\": \"\", "
                               "\"match\": \"none\", \"suggestions\": []}";
  const std::string x2048 = x2047 + "x";
  EXPECT_EQ(r.out, "{\"word\": \"run\", " + found + "\n" +
                       "{\"word\": \"" + x2048 + "\", " + notFound + "\n" +
                       "{\"word\": \"" + x2047 + "\", " + notFound + "\n" +
                       "{\"word\": \"" + x2048 + "\", " + notFound + "\n" +
                       "{\"word\": \"" + x2048 + "\", " + notFound + "\n" +
                       "{\"word\": \"run\", " + found + "\n" +
                       "{\"word\": \"" + x2048 + "\", " + notFound + "\n" +
                       "{\"word\": \"run\", " + found + "\n");
}

// printf 'run\x00ning\n' | lexora lookup --json --flag 1 answered "run":
// the word was cut at its NUL on the way to the engine. A word holding a
// NUL is found nowhere, with any flag.
TEST(HostileInputToolTest, AWordHoldingANulIsNotFound) {
  TempDir dir;
  const std::string dict = WriteDictFile(dir, "d.dic", {Entry("run", "\x02move fast")});
  for (const char* flag : {"0", "1", "2"}) {
    SCOPED_TRACE(flag);
    const RunResult r =
        ShellWithin(1 << 20, std::string("printf 'run\\000ning\\n' | \"$LEXORA\" "
                                         "lookup --json --flag ") +
                                 flag + " --dict '" + dict + "'");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "{\"word\": \"run\\u0000ning\", \"found\": false, \"title\": \"\", "
              "\"phonetic\": \"\", \"explain\": \"\", \"extended\": \"\", "
              "\"match\": \"none\", \"suggestions\": []}\n");
  }
}

// A source line too long for any entry is reported with its number as
// soon as that is known, without reading the rest: a line of 100 MB in
// 64 MB of address space.
TEST(HostileInputToolTest, ASourceLineLongerThanAnyEntryIsRefused) {
  TempDir dir;
  const std::string out = dir.File("out.dic");
  const RunResult r = ShellWithin(
      65536, "{ printf 'run\\n  v. move fast\\n'; " +
                 std::string(kHundredMegabyteLine) + "; } | \"$LEXORA\" build - -o '" +
                 out + "'");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err,
            "lexora build: <stdin>:3: a line of over 65536 bytes, more than "
            "any entry can hold\nlexora build: nothing written\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Starts "lexora ARGS" with its standard output into a pipe, whose read
// end goes to *out, and its standard error into the file err.
pid_t StartLexora(const std::vector<std::string>& args, int* out,
                  const std::string& err) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], 1);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errFd, 2);
    close(ends[0]);
    std::vector<char*> argv = {const_cast<char*>("lexora")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(LEXORA_TOOL_PATH, argv.data());
    _exit(127);
  }
  close(ends[1]);
  *out = ends[0];
  return pid;
}

// lexora browse over a dictionary above 64 MB that shrank during the walk
// stopped early with exit status 0 and no word said, as if at the
// dictionary's end. The walk is held up by its own output: the test does
// not read the pipe until it has cut the file, and cuts it only once the
// pipe is full, so that the walk is waiting to write rather than reading
// the file while it is cut (a read under way then may deliver bytes that
// are neither the old file's nor the new one's).
TEST(HostileInputToolTest, ABrowseWalkThatCannotReadSaysSo) {
  TempDir dir;
  std::vector<WriterEntry> entries;
  const std::string tail(200, 'q');
  for (int i = 0; i < 2000; ++i) {
    std::string word;
    for (int n = i, k = 0; k < 4; ++k, n /= 26) word.insert(word.begin(), char('a' + n % 26));
    entries.push_back(Entry(word + tail, "\x01text"));
  }
  const std::string dict = WriteDictFile(dir, "big.dic", entries);
  ASSERT_EQ(truncate(dict.c_str(), off_t{65} << 20), 0);  // no blocks on the disk

  int out = -1;
  const pid_t pid = StartLexora({"browse", "--dict", dict, "--count", "2000",
                                 "aaaa" + tail},
                                &out, dir.File("err"));
  ASSERT_GT(pid, 0);
  const int capacity = fcntl(out, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  int queued = 0;
  for (int waited = 0; waited < 60000; waited += 5) {
    ASSERT_EQ(ioctl(out, FIONREAD, &queued), 0);
    if (queued >= capacity) break;
    usleep(5000);
  }
  ASSERT_GE(queued, capacity) << "the walk never filled its pipe";
  ASSERT_EQ(truncate(dict.c_str(), 4096), 0);
  std::string printed;
  char buffer[65536];
  for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
  close(out);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadBytes(dir.File("err")),
            "lexora browse: stopped: '" + dict + "' can no longer be read\n");
  const size_t lines = std::count(printed.begin(), printed.end(), '\n');
  EXPECT_GT(lines, 0u);
  EXPECT_LT(lines, 2000u);
}

}  // namespace
}  // namespace lexora::test
