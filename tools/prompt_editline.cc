// The prompt on the line editor of the system (libedit), through its
// readline interface.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <editline/readline.h>

#include "tools/prompt.h"

namespace lexora::tools {

// No more lines than this are kept in the history.
constexpr int kHistoryLines = 500;

struct Prompt::State {
  std::string text;
};

bool PromptAvailable() { return isatty(STDIN_FILENO) == 1; }

Prompt::Prompt(const char* text) : state_(std::make_unique<State>()) {
  state_->text = text;
  // The answers go to standard output; the prompt goes where a person
  // sees it, and never into a file the answers are written to.
  rl_instream = stdin;
  rl_outstream = isatty(STDOUT_FILENO) == 1 ? stdout : stderr;
  using_history();
  stifle_history(kHistoryLines);
}

Prompt::~Prompt() { clear_history(); }

bool Prompt::Read(std::string* line) {
  std::fflush(stdout);
  char* read = readline(state_->text.c_str());
  if (read == nullptr) return false;
  *line = read;
  std::free(read);
  if (!line->empty()) add_history(line->c_str());
  return true;
}

}  // namespace lexora::tools
