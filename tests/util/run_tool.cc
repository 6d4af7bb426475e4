/*
 * Builds one /bin/sh command line from the environment assignments, the program, its arguments and
 * the redirections, and runs it with std::system. It then reads the captured output files back.
 * Every word is single-quoted, so blanks and shell characters in arguments reach the program
 * unchanged.
 */
#include "tests/util/run_tool.h"

#include <sys/wait.h>

#include <cstdlib>

#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// s as one word of the POSIX shell: in single quotes, each single quote
// written as '\''.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  // For example, it's becomes 'it'\''s': the quote is closed, an escaped quote is written, and the
  // quote is reopened.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

RunResult RunProgram(const std::string& program,
                     const std::vector<std::string>& args,
                     const RunOptions& options) {
  const TempDir dir;
  const std::string out = dir.File("stdout");
  const std::string err = dir.File("stderr");
  std::string command;
  for (const auto& [name, value] : options.env)
    command += name + "=" + ShellQuote(value) + " ";
  command += ShellQuote(program);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  // When both are set, inputFile wins over input.
  if (options.inputFile) {
    command += " <" + ShellQuote(*options.inputFile);
  } else if (options.input) {
    const std::string in = dir.File("stdin");
    WriteBytes(in, *options.input);
    command += " <" + ShellQuote(in);
  }
  command += " >" + ShellQuote(out) + " 2>" + ShellQuote(err);
  RunResult r;
  const int raw = std::system(command.c_str());
  // std::system gives -1 when no shell could be started, and WIFEXITED is false when a signal
  // ended it. Both cases give status -1.
  r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // The files are read here, before dir removes them on return.
  r.out = ReadBytes(out);
  r.err = ReadBytes(err);
  return r;
}

}  // namespace lexora::test
