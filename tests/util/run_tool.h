// Runs a program as a user runs it from the shell, and keeps what it left:
// its exit status and the bytes of its standard output and standard error.
// POSIX only: the program is started through /bin/sh.
#ifndef LEXORA_TESTS_UTIL_RUN_TOOL_H_
#define LEXORA_TESTS_UTIL_RUN_TOOL_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lexora::test {

// What a finished program left.
struct RunResult {
  // The exit status; -1 when the program did not exit by itself (a signal
  // ended it) or could not be started.
  int status = -1;
  std::string out;  // everything it wrote to standard output
  std::string err;  // everything it wrote to standard error
};

// How the program is started. The default shares the test's environment
// and standard input.
struct RunOptions {
  // Variables set for the program alone, e.g. {"LEXORA_CODEPAGE", "1252"};
  // the rest of its environment is the test's own.
  std::vector<std::pair<std::string, std::string>> env;
  // Standard input is read from this path when it is set (a file, a folder,
  // "/dev/null", ...) ...
  std::optional<std::string> inputFile;
  // ... else these bytes are its whole standard input when they are set;
  // with neither set the program reads the test's standard input.
  std::optional<std::string> input;
};

// Runs program with args (each passed as one word, whatever bytes it
// holds) and waits for it to end. Each name in options.env must be a plain
// shell variable name. Standard output and error go to files in a
// temporary folder of their own, removed before this returns, so the
// folders a test looks at are never touched.
RunResult RunProgram(const std::string& program,
                     const std::vector<std::string>& args,
                     const RunOptions& options = RunOptions());

}  // namespace lexora::test

#endif  // LEXORA_TESTS_UTIL_RUN_TOOL_H_
