// lexora build and lexora dump, run as a user runs them: exit statuses,
// messages, files replaced only on success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/posix/second_user.h"
#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

namespace fs = std::filesystem;

// Runs "lexora ARGS" with the given standard input and the ANSI code
// page cp.
RunResult Lexora(const std::vector<std::string>& args,
                 const std::string& input = "", const char* cp = "1252") {
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", cp}};
  options.input = input;
  return RunProgram(LEXORA_TOOL_PATH, args, options);
}

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char kSource[] =
    "%kind 1\n"
    "hello\n"
    "  /he'lou/\n"
    "  n. greeting...;\n"
    "  = extended\n"
    "caf\xC3\xA9\n"
    "  n. coffee\n";

TEST(BuildDumpToolTest, BuildDumpAndBuildAgainGiveTheSameFile) {
  TempDir dir;
  WriteBytes(dir.File("a.src"), kSource);
  RunResult r = Lexora({"build", dir.File("a.src"), "-o", dir.File("a.dic")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string dic = ReadBytes(dir.File("a.dic"));

  r = Lexora({"dump", dir.File("a.dic")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dumped = r.out;
  EXPECT_NE(dumped.find("\ncaf\xC3\xA9\n  n. coffee\n"), std::string::npos);

  // -o replaces an existing file.
  WriteBytes(dir.File("b.src"), "old");
  r = Lexora({"dump", "-o", dir.File("b.src"), dir.File("a.dic")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir.File("b.src")), dumped);

  // From standard input, replacing an existing file.
  WriteBytes(dir.File("b.dic"), "old");
  r = Lexora({"build", "-", "-o", dir.File("b.dic")}, dumped);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir.File("b.dic")), dic);
  // Each dictionary built has its suggestion data beside it.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.dic", "a.dic.suggest",
                                                  "a.src", "b.dic",
                                                  "b.dic.suggest", "b.src"}));
}

TEST(BuildDumpToolTest, OptionsAndDefaults) {
  TempDir dir;
  WriteBytes(dir.File("a.src"), "%codepage 1252\nw\n  n. \xE4\xB8\xAD\n");
  RunResult r = Lexora({"build", "--codepage", "936", "--kind", "0",
                        dir.File("a.src"), "-o", dir.File("a.dic")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Lexora({"dump", dir.File("a.dic")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("%kind 0\n%codepage 936\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  n. \xE4\xB8\xAD\n"), std::string::npos) << r.out;
}

TEST(BuildDumpToolTest, DumpReadsAnUntaggedFileInTheAnsiCodePage) {
  TempDir dir;
  const std::string path = WriteDictFile(dir, "plain.dic",
                                         {Entry("w", "\x01\xD6\xD0")});
  RunResult r = Lexora({"dump", path}, "", "936");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("%codepage 936\n"), std::string::npos);
  EXPECT_NE(r.out.find("  n. \xE4\xB8\xAD\n"), std::string::npos) << r.out;
  r = Lexora({"dump", "--codepage", "1252", path}, "", "936");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  n. \xC3\x96\xC3\x90\n"), std::string::npos) << r.out;
}

TEST(BuildDumpToolTest, SourceErrorsLeaveTheOutputAlone) {
  TempDir dir;
  WriteBytes(dir.File("bad.src"), "w\n  n. fine\n  zz. wrong\nv\n  - \\q\n");
  WriteBytes(dir.File("out.dic"), "precious");
  RunResult r =
      Lexora({"build", dir.File("bad.src"), "-o", dir.File("out.dic")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.src:3: 'w': 'zz.' is no part of speech"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad.src:5: 'v': unknown escape"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadBytes(dir.File("out.dic")), "precious");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"bad.src", "out.dic"}));
}

// -o naming standard output, a FIFO or a link writes there; the FIFO and
// the link stay what they were. A folder is refused.
TEST(BuildDumpToolTest, OutputThroughAPipeOrALinkLeavesItInPlace) {
  TempDir dir;
  WriteBytes(dir.File("a.src"), kSource);
  RunResult r = Lexora({"build", dir.File("a.src"), "-o", dir.File("a.dic")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dic = ReadBytes(dir.File("a.dic"));

  r = Lexora({"build", dir.File("a.src"), "-o", "/dev/fd/1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dic);
  r = Lexora({"dump", dir.File("a.dic"), "-o", "/dev/fd/1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\ncaf\xC3\xA9\n  n. coffee\n"), std::string::npos)
      << r.out;

  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Held open for reading, so that lexora can open it for writing at once;
  // the file is small enough to wait in the pipe until it is read.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  r = Lexora({"build", dir.File("a.src"), "-o", fifo});
  std::string got(dic.size() + 1, '\0');
  const ssize_t n = read(reader, got.data(), got.size());
  close(reader);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(got.substr(0, n < 0 ? 0 : static_cast<size_t>(n)), dic);
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  fs::remove(fifo);

  fs::create_symlink("a.dic", dir.File("link.src"));
  r = Lexora({"dump", dir.File("a.dic"), "-o", dir.File("link.src")});
  EXPECT_EQ(r.status, 2) << "the link names the dictionary being read";
  fs::remove(dir.File("link.src"));
  fs::create_symlink("b.src", dir.File("link.src"));
  r = Lexora({"dump", dir.File("a.dic"), "-o", dir.File("link.src")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.File("link.src")));
  EXPECT_NE(ReadBytes(dir.File("b.src")).find("caf\xC3\xA9"),
            std::string::npos);

  fs::create_directory(dir.File("folder"));
  r = Lexora({"build", dir.File("a.src"), "-o", dir.File("folder")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
  EXPECT_EQ(Names(dir),
            (std::vector<std::string>{"a.dic", "a.dic.suggest", "a.src",
                                      "b.src", "folder", "link.src"}));
}

// Root builds and dumps to a name in a sticky folder anyone may write to,
// where another user has planted a link: to a file of root's (a shell
// profile, which a dumped head word such as "touch /tmp/marker" would
// join) and to a file not there yet. Both commands refuse, say why, and
// leave everything as it was.
TEST(BuildDumpToolTest, OutputThroughALinkAnotherUserPlantedIsRefused) {
  const uid_t other = SecondUser();
  if (other == static_cast<uid_t>(-1))
    GTEST_SKIP() << "needs root, to plant links of a second user";
  TempDir dir;
  WriteBytes(dir.File("small.src"), "touch /tmp/marker\n  n. a command\n");
  ASSERT_EQ(Lexora({"build", dir.File("small.src"), "-o", dir.File("small.dic")})
                .status,
            0);
  ASSERT_TRUE(MakeSharedFolder(dir.File("shared")));
  ASSERT_EQ(mkdir(dir.File("victim").c_str(), 0700), 0);
  WriteBytes(dir.File("victim/.profile"), "# root's profile\n");
  for (const char* target : {"victim/.profile", "victim/missing.txt"}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"build", dir.File("small.src")},
          std::vector<std::string>{"dump", dir.File("small.dic")}}) {
      SCOPED_TRACE(args[0] + " through a link to " + target);
      const std::string link = dir.File("shared/x.out");
      fs::remove(link);
      fs::create_symlink(dir.File(target), link);
      ASSERT_EQ(lchown(link.c_str(), other, static_cast<gid_t>(-1)), 0);
      std::vector<std::string> all = args;
      all.insert(all.end(), {"-o", link});
      const RunResult r = Lexora(all);
      EXPECT_NE(r.status, 0);
      EXPECT_NE(r.err.find("a link of another user's"), std::string::npos)
          << r.err;
      EXPECT_EQ(ReadBytes(dir.File("victim/.profile")), "# root's profile\n");
      EXPECT_FALSE(fs::exists(dir.File("victim/missing.txt")));
      EXPECT_TRUE(fs::is_symlink(link));
    }
  }
}

TEST(BuildDumpToolTest, UsageErrorsAndUnreadableInputExitWith2) {
  TempDir dir, dicts;
  WriteBytes(dir.File("a.src"), kSource);
  const std::string src = dir.File("a.src"), out = dir.File("o.dic");
  const std::string dict =
      WriteDictFile(dicts, "a.dic", {Entry("hello", "\x01greeting")});
  // The suggestion data of o.dic there would be written over the source.
  fs::create_symlink(src, dicts.File("o.dic.suggest"));
  struct Case {
    std::vector<std::string> args;
    const char* words;
  };
  const std::vector<Case> cases = {
      {{"build"}, "no source file"},
      {{"build", src}, "no output file"},
      {{"build", src, "-o"}, "needs a value"},
      {{"build", src, "-o", out, "--kind", "2"}, "--kind takes 0 or 1"},
      {{"build", src, "-o", out, "--codepage", "99999"}, "unsupported code page"},
      {{"build", src, "-o", out, "--bogus"}, "unknown option"},
      {{"build", src, src, "-o", out}, "unexpected argument"},
      {{"build", dir.File("none.src"), "-o", out}, "cannot read"},
      {{"build", dir.path(), "-o", out}, "cannot read"},
      {{"build", src, "-o", src}, "is the source"},
      {{"build", src, "-o", dicts.File("o.dic")}, "is the source"},
      // dump names a dictionary it cannot open as every subcommand does.
      {{"dump", dir.File("none.dic")},
       "cannot open dictionary '"},
      {{"dump", "-d", dir.File("none.dic")}, ": no such file"},
      {{"dump", src}, ": not a dictionary: "},
      {{"dump", dir.path()}, ": it is a folder"},
      {{"dump", dict, "-d", dict}, "more than one dictionary given"},
      {{"dump", "--dict", dict, dict}, "more than one dictionary given"},
      {{"dump", dict, "-o", dict}, "is the dictionary"},
      {{"dump", dict, "--codepage", "x"}, "unsupported code page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.words : c.words);
    const RunResult r = Lexora(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadBytes(src), kSource);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"a.src"});
}

// A file that is no dictionary at all cannot be opened, for dump as for
// lookup and info; its output is left alone.
TEST(BuildDumpToolTest, DumpOfAFileThatIsNoDictionaryExitsWith2) {
  TempDir dir;
  WriteBytes(dir.File("bad.dic"), "short");
  WriteBytes(dir.File("out.src"), "precious");
  const RunResult r =
      Lexora({"dump", dir.File("bad.dic"), "-o", dir.File("out.src")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "lexora dump: cannot open dictionary '" +
                       dir.File("bad.dic") +
                       "': not a dictionary: the 176-byte header at byte 0 "
                       "runs past the end (the file holds 5 bytes)\n");
  EXPECT_EQ(ReadBytes(dir.File("out.src")), "precious");
}

TEST(BuildDumpToolTest, HelpDescribesTheOptions) {
  TempDir dir;
  for (const char* sub : {"build", "dump"}) {
    const RunResult r = Lexora({sub, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(std::string("usage: lexora ") + sub, 0), 0u);
    EXPECT_NE(r.out.find("--codepage"), std::string::npos);
  }
}

// A source of count entries with distinct head words and texts of about
// 200 bytes: about count * 220 bytes of dictionary.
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

// True while process pid has a file open inside folder (not the folder
// itself).
bool HoldsAFileIn(pid_t pid, const std::string& folder) {
  std::error_code ec;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& e : fs::directory_iterator(fds, ec)) {
    const fs::path to = fs::read_symlink(e.path(), ec);
    if (!ec && to.string().rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

// lexora build killed outright while it writes its output (the only file
// it opens in the output's folder) leaves the old output as it was and no
// temporary file, however often it is killed.
// The suggestion data beside a built dictionary: written unless told not
// to, used without a word, and when it no longer fits the dictionary
// (built again without it) ignored with one line, the suggestions the same.
TEST(BuildDumpToolTest, SuggestionDataBesideTheDictionary) {
  TempDir dir;
  WriteBytes(dir.File("a.src"), kSource);
  const std::string dic = dir.File("a.dic");
  RunResult r = Lexora({"build", "--no-suggestions", dir.File("a.src"), "-o", dic});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dic + ".suggest"));
  const RunResult without = Lexora({"suggest", "-d", dic, "helo", "hallo", "xyz"});
  EXPECT_EQ(without.err, "");

  r = Lexora({"build", dir.File("a.src"), "-o", dic});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(dic + ".suggest"));
  const RunResult with = Lexora({"suggest", "-d", dic, "helo", "hallo", "xyz"});
  EXPECT_EQ(with.err, "");
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(with.status, without.status);

  WriteBytes(dir.File("b.src"), std::string(kSource) + "zebra\n  n. a horse\n");
  r = Lexora({"build", "--no-suggestions", dir.File("b.src"), "-o", dic});
  ASSERT_EQ(r.status, 0) << r.err;
  const RunResult stale = Lexora({"lookup", "-d", dic, "helo"});
  EXPECT_EQ(std::count(stale.err.begin(), stale.err.end(), '\n'), 1) << stale.err;
  EXPECT_NE(stale.err.find("a.dic.suggest"), std::string::npos) << stale.err;
  fs::remove(dic + ".suggest");
  const RunResult fresh = Lexora({"lookup", "-d", dic, "helo"});
  EXPECT_EQ(fresh.err, "");
  EXPECT_EQ(stale.out, fresh.out);
}

TEST(BuildDumpToolTest, ABuildKilledMidWriteLeavesNothingBehind) {
  TempDir src, out;
  WriteBytes(src.File("big.src"), LargeSource(30000));
  const std::string output = out.File("out.dic");
  WriteBytes(output, "old");
  int killed = 0;
  for (int run = 0; run < 20 && killed < 2; ++run) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(LEXORA_TOOL_PATH, "lexora", "build", src.File("big.src").c_str(),
            "-o", output.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (HoldsAFileIn(pid, out.path())) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        killed += WIFSIGNALED(status);
        break;
      }
    }
    // For a run that finished first, or was killed while it wrote the
    // suggestion data, after the dictionary: as before the run.
    WriteBytes(output, "old");
    fs::remove(output + ".suggest");
  }
  ASSERT_GT(killed, 0) << "every build ended before it could be killed";
  EXPECT_EQ(ReadBytes(output), "old");
  EXPECT_EQ(Names(out), std::vector<std::string>{"out.dic"});
}

}  // namespace
}  // namespace lexora::test
