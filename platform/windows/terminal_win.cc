// On Windows the tool's output is never wrapped: the console wraps it.
#include <io.h>

#include <cstdio>

#include "platform/terminal.h"

namespace lexora::platform {

bool OutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

// The C library's buffer is not looked into here: output is written out
// before every read.
bool WholeLineBuffered(std::FILE*) { return false; }

int OutputTerminalWidth() { return 0; }

}  // namespace lexora::platform
