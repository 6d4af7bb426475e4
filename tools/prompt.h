// The prompt lexora lookup offers when it is given no words and a person
// types them: line editing and a history of the words of the session.
#ifndef LEXORA_TOOLS_PROMPT_H_
#define LEXORA_TOOLS_PROMPT_H_

#include <memory>
#include <string>

namespace lexora::tools {

// Whether standard input is a terminal where a prompt can be offered.
// Always false where the tool has no line editor (Windows).
bool PromptAvailable();

// Reads words typed at a terminal, one line each, after a prompt on the
// terminal (on standard error when standard output is not one). Each
// line read joins the history, which the arrow keys walk.
class Prompt {
 public:
  explicit Prompt(const char* text);
  ~Prompt();
  Prompt(const Prompt&) = delete;
  Prompt& operator=(const Prompt&) = delete;

  // The next line, without its line feed; false at the end of input.
  bool Read(std::string* line);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_PROMPT_H_
