// lexora lookup on a terminal: the lines of an explanation and of an
// extended text are broken to the terminal's width; written anywhere else
// they stay whole.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// Runs the tool with args, its standard output on a terminal of the given
// width (standard input /dev/null), and gives what it wrote. *status is
// its exit status, -1 when it did not exit by itself.
std::string RunOnTerminal(const std::vector<std::string>& args,
                          unsigned short columns, int* status) {
  *status = -1;
  int master = -1, slave = -1;
  struct winsize size = {};
  size.ws_col = columns;
  size.ws_row = 24;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty failed";
    return "";
  }
  // Line feeds as they are written, without the terminal's carriage return.
  struct termios mode;
  tcgetattr(slave, &mode);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(slave, TCSANOW, &mode);

  std::vector<std::string> words = {LEXORA_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(master);
    close(slave);
    setenv("LEXORA_CODEPAGE", "1252", 1);
    unsetenv("COLUMNS");
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(slave);
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof(buffer));
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // EIO once the tool has closed the terminal
    }
  }
  close(master);
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
    *status = WEXITSTATUS(wstatus);
  return out;
}

class TerminalToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriterOptions options;
    options.kind = 1;
    dict_ = WriteDictFile(
        dir_, "words.dic",
        {LinkedEntry("run",
                     "\x19rVn\x19\x05move fast by using one's feet, with one "
                     "foot off the ground at any given time\x01"
                     "a score in baseball",
                     "1. move fast by using one's feet, with one foot off "
                     "the ground\n2. a race")},
        options);
  }

  TempDir dir_;
  std::string dict_;
};

TEST_F(TerminalToolTest, ExplanationsAreBrokenToTheTerminalsWidth) {
  int status = 0;
  const std::string out =
      RunOnTerminal({"lookup", "-d", dict_, "running"}, 40, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "running -> run  /rVn/\n"
            "  vi.move fast by using one's feet, with\n"
            "    one foot off the ground at any given\n"
            "    time;\n"
            "  n.a score in baseball;\n"
            "  extended:\n"
            "    1. move fast by using one's feet,\n"
            "      with one foot off the ground\n"
            "    2. a race\n");
}

TEST_F(TerminalToolTest, OutputElsewhereStaysWhole) {
  const std::string whole =
      "running -> run  /rVn/\n"
      "  vi.move fast by using one's feet, with one foot off the ground at "
      "any given time;\n"
      "  n.a score in baseball;\n"
      "  extended:\n"
      "    1. move fast by using one's feet, with one foot off the ground\n"
      "    2. a race\n";
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", "1252"}, {"COLUMNS", "40"}};
  options.inputFile = "/dev/null";
  const RunResult piped =
      RunProgram(LEXORA_TOOL_PATH, {"lookup", "-d", dict_, "running"}, options);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, whole);
  // JSON lines are never broken, on a terminal either.
  int status = 0;
  const std::string json =
      RunOnTerminal({"lookup", "--json", "-d", dict_, "running"}, 40, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(json.find('\n'), json.size() - 1) << json;
}

}  // namespace
}  // namespace lexora::test
