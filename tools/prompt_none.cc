// Where the tool has no line editor, no prompt is offered: words are read
// from standard input as they come.
#include "tools/prompt.h"

namespace lexora::tools {

struct Prompt::State {};

bool PromptAvailable() { return false; }

Prompt::Prompt(const char*) {}

Prompt::~Prompt() = default;

bool Prompt::Read(std::string*) { return false; }

}  // namespace lexora::tools
