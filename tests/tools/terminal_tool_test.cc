// lexora lookup on a terminal: each part of speech and each numbered
// sense on a line of its own, the lines broken to the terminal's width and
// coloured; written anywhere else they stay whole and plain.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// A new pseudo-terminal of columns by 24 into *master and *slave; false
// (a test failure) when none can be had.
bool OpenTerminal(unsigned short columns, int* master, int* slave) {
  struct winsize size = {};
  size.ws_col = columns;
  size.ws_row = 24;
  if (openpty(master, slave, nullptr, nullptr, &size) == 0) return true;
  ADD_FAILURE() << "openpty failed";
  return false;
}

// The tool's path followed by args, and those words as an argv for execv
// (pointing into words, ended by a null pointer).
std::vector<std::string> ToolWords(const std::vector<std::string>& args) {
  std::vector<std::string> words = {LEXORA_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}
std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs the tool with args, its standard output on a terminal of the given
// width (standard input /dev/null; TERM xterm and NO_COLOR unset unless
// env sets them), and gives what it wrote. *status is its exit status, -1
// when it did not exit by itself.
std::string RunOnTerminal(
    const std::vector<std::string>& args, unsigned short columns,
    int* status,
    const std::vector<std::pair<std::string, std::string>>& env = {}) {
  *status = -1;
  int master = -1, slave = -1;
  if (!OpenTerminal(columns, &master, &slave)) return "";
  // Line feeds as they are written, without the terminal's carriage return.
  struct termios mode;
  tcgetattr(slave, &mode);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(slave, TCSANOW, &mode);

  std::vector<std::string> words = ToolWords(args);
  std::vector<char*> argv = Argv(words);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(master);
    close(slave);
    setenv("LEXORA_CODEPAGE", "1252", 1);
    unsetenv("COLUMNS");
    unsetenv("NO_COLOR");
    setenv("TERM", "xterm", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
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


// Runs the tool with args on a terminal of 80 columns that is both its
// standard input and its standard output, as a person at the keyboard:
// each of keys is typed once the tool shows its prompt for the time
// before. Gives all the terminal showed; *status is the exit status, -1
// when the tool did not exit by itself.
std::string TypeAtPrompt(const std::vector<std::string>& args,
                         const std::vector<std::string>& keys, int* status) {
  *status = -1;
  int master = -1, slave = -1;
  if (!OpenTerminal(80, &master, &slave)) return "";
  std::vector<std::string> words = ToolWords(args);
  std::vector<char*> argv = Argv(words);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    close(master);
    close(slave);
    setenv("LEXORA_CODEPAGE", "1252", 1);
    setenv("TERM", "xterm", 1);
    setenv("HOME", "/nonexistent", 1);  // no editor settings of the tester
    unsetenv("COLUMNS");
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(slave);
  std::string out;
  size_t typed = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    // The next keys go once the prompt has come once more than keys were
    // typed.
    size_t prompts = 0;
    for (size_t at = out.find("lexora> "); at != std::string::npos;
         at = out.find("lexora> ", at + 1))
      ++prompts;
    // The line editor takes keys once it has the terminal in its own
    // mode: typed before that, the terminal itself would take them.
    struct termios mode;
    const bool editing = tcgetattr(master, &mode) == 0 &&
                         (mode.c_lflag & ICANON) == 0;
    if (typed < keys.size() && prompts > typed && editing) {
      const std::string& k = keys[typed++];
      if (write(master, k.data(), k.size()) != static_cast<ssize_t>(k.size()))
        break;
      continue;
    }
    if (std::chrono::steady_clock::now() > end) break;
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof(buffer));
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // EIO once the tool has closed the terminal
    }
  }
  close(master);
  // The terminal closes as the tool ends: give it the time to end.
  int wstatus = 0;
  while (pid > 0) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) {
      if (WIFEXITED(wstatus)) *status = WEXITSTATUS(wstatus);
      break;
    }
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    usleep(10000);
  }
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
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
                     "the ground\n2. a race"),
         Entry("went", "\x02past tense of go: 1. change location, move, "
                       "travel, or proceed 2. follow a procedure or take a "
                       "course\x01" "1. a unit of money 10. ten of them"),
         Entry("gone", "\x01" "1. a goal 3. not a sense"
                       "\x02go round 1. lap 2. turn")},
        options);
  }

  TempDir dir_;
  std::string dict_;
};

TEST_F(TerminalToolTest, ExplanationsAreBrokenToTheTerminalsWidth) {
  int status = 0;
  const std::string out = RunOnTerminal(
      {"lookup", "--color=never", "-d", dict_, "running", "went"}, 40, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "running -> run  /rVn/\n"
            "  vi. move fast by using one's feet,\n"
            "      with one foot off the ground at\n"
            "      any given time\n"
            "  n. a score in baseball\n"
            "  extended:\n"
            "    1. move fast by using one's feet,\n"
            "      with one foot off the ground\n"
            "    2. a race\n"
            "went\n"
            "  v. past tense of go:\n"
            "     1. change location, move, travel,\n"
            "        or proceed\n"
            "     2. follow a procedure or take a\n"
            "        course\n"
            "  n. 1. a unit of money 10. ten of them\n");
}

const char kWhole[] =
    "running -> run  /rVn/\n"
    "  vi. move fast by using one's feet, with one foot off the ground at "
    "any given time\n"
    "  n. a score in baseball\n"
    "  extended:\n"
    "    1. move fast by using one's feet, with one foot off the ground\n"
    "    2. a race\n"
    "went\n"
    "  v. past tense of go:\n"
    "     1. change location, move, travel, or proceed\n"
    "     2. follow a procedure or take a course\n"
    "  n. 1. a unit of money 10. ten of them\n"
    // Senses are numbered in order: 3 after 1 is no sense of its own,
    // and a number in a sentence is none either.
    "gone\n"
    "  n. 1. a goal 3. not a sense\n"
    "  v. go round 1. lap 2. turn\n";

TEST_F(TerminalToolTest, OutputElsewhereStaysWhole) {
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", "1252"}, {"COLUMNS", "40"},
                 {"TERM", "xterm"}};
  options.inputFile = "/dev/null";
  const RunResult piped = RunProgram(
      LEXORA_TOOL_PATH, {"lookup", "-d", dict_, "running", "went", "gone"},
      options);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, kWhole);
  // JSON lines are never broken or coloured, on a terminal either, and
  // keep the component's texts.
  int status = 0;
  const std::string json = RunOnTerminal(
      {"lookup", "--json", "--color=always", "-d", dict_, "went"}, 40, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(json.find('\n'), json.size() - 1) << json;
  EXPECT_EQ(json.find('\x1b'), std::string::npos) << json;
  EXPECT_NE(json.find("\"explain\": \"v.past tense of go: 1. change location, "
                      "move, travel, or proceed 2. follow a procedure or take "
                      "a course;n.1. a unit of money 10. ten of them;\""),
            std::string::npos)
      << json;
}

// Colour on a terminal unless told otherwise: --color=never, NO_COLOR or
// a dumb terminal; --color=always colours a pipe too.
TEST_F(TerminalToolTest, ColourOnATerminal) {
  const std::string coloured =
      "wolves: \x1b[33mnot found\x1b[0m\n"
      "running -> \x1b[1mrun\x1b[0m  \x1b[36m/rVn/\x1b[0m\n"
      "  \x1b[32mvi.\x1b[0m move fast by using one's feet, with one foot off "
      "the ground at any given time\n"
      "  \x1b[32mn.\x1b[0m a score in baseball\n"
      "  \x1b[2mextended:\x1b[0m\n"
      "    1. move fast by using one's feet, with one foot off the ground\n"
      "    2. a race\n";
  const std::vector<std::string> words = {"--flag", "1", "wolves", "running"};
  const struct {
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> env;
    bool colour;
  } cases[] = {
      {{}, {}, true},
      {{"--color=auto"}, {}, true},
      {{"--color", "always"}, {{"NO_COLOR", "1"}}, true},
      {{"--color=never"}, {}, false},
      {{}, {{"NO_COLOR", "1"}}, false},
      {{}, {{"NO_COLOR", ""}}, true},
      {{}, {{"TERM", "dumb"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options) +
                 testing::PrintToString(c.env));
    std::vector<std::string> args = {"lookup", "-d", dict_};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), words.begin(), words.end());
    int status = 0;
    const std::string out = RunOnTerminal(args, 200, &status, c.env);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.find("\x1b[32mvi.\x1b[0m move fast") != std::string::npos,
              c.colour)
        << out;
    EXPECT_EQ(out.find('\x1b') != std::string::npos, c.colour) << out;
  }
  // Coloured, the text is the same but for the escape sequences.
  int status = 0;
  const std::string out = RunOnTerminal(
      {"lookup", "-d", dict_, "--flag", "1", "wolves", "running"}, 200, &status);
  EXPECT_EQ(out, coloured);
  RunOptions piped;
  piped.env = {{"LEXORA_CODEPAGE", "1252"}, {"TERM", "xterm"}};
  EXPECT_EQ(RunProgram(LEXORA_TOOL_PATH,
                       {"-d", dict_, "--color=always", "--flag", "1",
                        "wolves", "running"},
                       piped)
                .out,
            out);
  const RunResult wrong =
      RunProgram(LEXORA_TOOL_PATH, {"-d", dict_, "--color=red", "run"}, piped);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err,
            "lexora lookup: --color takes auto, always or never, not 'red'\n"
            "Try 'lexora lookup --help'.\n");
}

// With no words and a terminal on standard input, a prompt takes them:
// the up arrow brings the last word back, and an empty line or the end of
// input ends it, with the exit status of the words looked up.
TEST_F(TerminalToolTest, APromptTakesWordsTypedAtATerminal) {
  int status = 0;
  std::string out = TypeAtPrompt({"-d", dict_, "--color=never"},
                                 {"running\r", "\x1b[A\r", "\r"}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(Count(out, "running -> run  /rVn/"), 2u) << out;
  EXPECT_EQ(Count(out, "lexora> "), 3u) << out;

  out = TypeAtPrompt({"lookup", "-d", dict_, "--color=never"},
                     {"went\r", "xyzzy\r", "\x04"}, &status);
  EXPECT_EQ(status, 1) << out;  // xyzzy is only guessed
  EXPECT_NE(out.find("  v. past tense of go:"), std::string::npos) << out;
  EXPECT_NE(out.find("xyzzy: not found"), std::string::npos)
      << out;
}

// Several dictionaries are asked the same way: a prompt when the words
// are typed at a terminal, and the view coloured, each answer under the
// dictionary it is from.
TEST_F(TerminalToolTest, SeveralDictionariesAtThePromptAndInColour) {
  WriterOptions options;
  options.kind = 1;
  const std::string more =
      WriteDictFile(dir_, "more.dic", {Entry("walk", "\x02go on foot")},
                    options);
  int status = 0;
  std::string out = TypeAtPrompt({"-d", dict_, "-d", more, "--color=never"},
                                 {"walk\r", "running\r", "\r"}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("From " + more + ":"), std::string::npos) << out;
  EXPECT_NE(out.find("  v. go on foot"), std::string::npos) << out;
  EXPECT_NE(out.find("running -> run  /rVn/"), std::string::npos) << out;
  EXPECT_EQ(Count(out, "lexora> "), 3u) << out;

  out = RunOnTerminal({"-d", dict_, "-d", more, "--flag", "1", "walk",
                       "wolves"},
                      200, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("\x1b[1mwalk\x1b[0m\n  \x1b[32mv.\x1b[0m go on foot\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("wolves: \x1b[33mnot found\x1b[0m\n"), std::string::npos)
      << out;
}

}  // namespace
}  // namespace lexora::test
